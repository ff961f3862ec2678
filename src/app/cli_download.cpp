#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/cli_checksums.h"
#include "app/cli_commands.h"
#include "app/cli_download_events.h"
#include "app/cli_help.h"
#include "app/cli_output.h"
#include "core/app/program_folder.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/playlist/music_folder.h"
#include "core/runtime/worker_registry.h"
#include "core/search/archive_query.h"
#include "core/search/search_sites_file.h"
#include "core/settings/registry_store.h"
#include "core/settings/settings_store.h"
#include "core/transfer/download_list.h"
#include "core/transfer/download_slots.h"
#include "core/transfer/speed_limit.h"

namespace vantrel::cli {
namespace {

using namespace std::chrono_literals;

// How often the command looks whether a signal has come; the progress is drawn less often.
constexpr std::chrono::milliseconds kSignalLook(100);

// The signal of Ctrl+C, a termination request or a closed terminal; the downloads then stop
// where they are and keep what they wrote, with its validators, for the next run to go on with.
// A second signal ends the program at once, as shells expect of a second Ctrl+C.
std::atomic<int> g_nSignal = 0;
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnSignal(int signal) {
    if (g_nSignal.exchange(signal) != 0) ::_exit(128 + signal);
}

// The folder the files go to, ending in a separator, created when missing: the one asked for,
// or the music folder of the settings, which falls back to the program's own when unusable.
std::string MusicDir(const std::optional<std::string>& dir, const Settings& settings,
                     const ProgramFolder& folder, const LanguagePack& texts) {
    if (!dir) {
        const MusicFolder music = ResolveMusicFolder(settings.m_strMusicDir, folder);
        if (music.bFellBack) {
            std::fprintf(stderr, "%s\n",
                         FormatText(texts.LoadLangString(ids::kMusicDirFallback),
                                    {settings.m_strMusicDir, music.strPath})
                             .c_str());
        }
        return music.strPath;
    }
    std::string path = dir->ends_with('/') ? *dir : *dir + '/';
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return path;
}

// The last line of each download that ended goes out once; a terminal then gets a block of the
// running downloads' lines redrawn in place below them, anything else the lines that changed,
// once a second.
class ProgressView {
public:
    explicit ProgressView(CliDownloadEvents& events)
        : m_events(events), m_bTerminal(::isatty(STDERR_FILENO) == 1) {}

    [[nodiscard]] std::chrono::milliseconds Tick() const { return m_bTerminal ? 250ms : 1000ms; }

    void Draw(const std::vector<std::string>& ended) {
        const std::vector<std::string> lines = m_events.ProgressLines(!m_bTerminal);
        if (m_bTerminal && m_nDrawn > 0) std::fprintf(stderr, "\x1b[%zuA\x1b[J", m_nDrawn);
        for (const std::string& line : ended) std::fprintf(stderr, "%s\n", line.c_str());
        for (const std::string& line : lines) {
            std::fprintf(stderr, m_bTerminal ? "\x1b[2K%s\n" : "%s\n", line.c_str());
        }
        if (m_bTerminal) m_nDrawn = lines.size();
        std::fflush(stderr);
    }

private:
    CliDownloadEvents& m_events;
    const bool m_bTerminal;
    size_t m_nDrawn = 0;
};

// What the command line asks for: the addresses in order and how to fetch them.
struct DownloadPlan {
    std::vector<std::string> urls;
    std::vector<FileChecksums> checksums;  // one for each address
    std::optional<std::string> dir;
    bool skipExisting = false;  // a file already there is kept, whatever it holds
    int maxParallel = DownloadQueue::kMaxRunning;
    int64_t bytesPerSecond = 0;  // 0: no limit
};

// The addresses of a list, one a line, blank lines and lines starting with '#' skipped;
// nothing when the file cannot be read. "-" reads standard input.
std::optional<std::vector<std::string>> ReadAddressList(const std::string& path) {
    std::ifstream file;
    if (path != "-") {
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) return std::nullopt;
        file.open(path);
        if (!file) return std::nullopt;
    }
    std::istream& in = path == "-" ? std::cin : file;
    std::vector<std::string> urls;
    for (std::string line; std::getline(in, line);) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        urls.push_back(line.substr(first, line.find_last_not_of(" \t\r") + 1 - first));
    }
    if (in.bad()) return std::nullopt;
    return urls;
}

// A whole number from `low` to `high`, digits only.
std::optional<int> WholeNumberIn(const std::string& text, int low, int high) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || text.starts_with('-') ||
        number < low || number > high)
        return std::nullopt;
    return number;
}

// The limits of the command line; an exit status when they are wrong.
std::optional<int> ReadLimits(const CliArgs& args, DownloadPlan& plan) {
    if (const std::optional<std::string> text = args.Value("max-parallel")) {
        const std::optional<int> number =
            WholeNumberIn(*text, DownloadQueue::kMinRunning, DownloadQueue::kMaxRunning);
        if (!number) {
            return CliHelp::UsageError(
                "download", "option '--max-parallel' takes a number from 1 to " +
                                std::to_string(DownloadQueue::kMaxRunning) + ", not '" + *text +
                                "'");
        }
        plan.maxParallel = *number;
    }
    if (const std::optional<std::string> text = args.Value("limit-rate")) {
        const std::optional<int64_t> rate = SpeedLimit::ParseRate(*text);
        if (!rate) {
            return CliHelp::UsageError(
                "download", "option '--limit-rate' takes bytes a second (as 200K or 1.5M), not '" +
                                *text + "'");
        }
        plan.bytesPerSecond = *rate;
    }
    return std::nullopt;
}

// The digests of the addresses, from --checksum and the address list's lines; an exit status
// when they are wrong.
std::optional<int> ReadChecksums(const CliArgs& args, DownloadPlan& plan) {
    const std::vector<std::string> unreadable = CliChecksums::Split(plan.urls, plan.checksums);
    if (!unreadable.empty()) {
        return CliHelp::UsageError(
            "download", "the checksum of '" + unreadable.front() + "' is not md5=HEX or sha1=HEX");
    }
    const std::optional<std::string> text = args.Value("checksum");
    if (!text) return std::nullopt;
    const std::optional<FileChecksums> given = CliChecksums::Parse(*text);
    if (!given)
        return CliHelp::UsageError("download",
                                   "option '--checksum' takes md5=HEX or sha1=HEX, "
                                   "not '" +
                                       *text + "'");
    if (plan.urls.size() != 1)
        return CliHelp::UsageError("download", "option '--checksum' is for one URL alone");
    plan.checksums.front() = *given;
    return std::nullopt;
}

// The plan of the command line; an exit status when the command must end here.
std::optional<int> ReadPlan(const CliArgs& args, DownloadPlan& plan) {
    plan.dir = args.Value("dir");
    // An empty folder would mean the root folder: refused like a missing one.
    if (plan.dir && plan.dir->empty())
        return CliHelp::UsageError("download", "option '--dir' is empty");
    plan.skipExisting = args.Has("skip-existing");
    if (plan.skipExisting && args.Has("replace"))
        return CliHelp::UsageError("download",
                                   "options '--replace' and '--skip-existing' exclude "
                                   "each other");
    if (const std::optional<int> status = ReadLimits(args, plan)) return status;
    plan.urls = args.Operands();
    if (const std::optional<std::string> list = args.Value("input-file")) {
        const std::optional<std::vector<std::string>> listed = ReadAddressList(*list);
        if (!listed) {
            std::fprintf(stderr, "vantrel-cli: download: the address list could not be read: %s\n",
                         list->c_str());
            return 1;
        }
        plan.urls.insert(plan.urls.end(), listed->begin(), listed->end());
    }
    if (plan.urls.empty()) return CliHelp::UsageError("download", "no URL given");
    return ReadChecksums(args, plan);
}

// The downloads of one command in the shared download list, started in the order given as its
// queue lets them, and how each address ended. A download's figures and slot go as soon as it
// ends, so any number of addresses run through the slots.
class QueuedDownloads : public DownloadListObserver {
public:
    QueuedDownloads(const DownloadPlan& plan, const std::string& musicDir, DownloadSlots& slots,
                    CliDownloadEvents& events, const LanguagePack& texts)
        : m_plan(plan),
          m_musicDir(musicDir),
          m_events(events),
          m_texts(texts),
          m_outcomes(plan.urls.size()),
          m_list(slots, texts, plan.maxParallel) {
        m_list.SetObserver(this);
        std::lock_guard lock(m_events.Mutex());
        m_events.SetList(&m_list);
    }
    ~QueuedDownloads() override {
        std::lock_guard lock(m_events.Mutex());
        m_events.SetList(nullptr);
    }
    QueuedDownloads(const QueuedDownloads&) = delete;
    QueuedDownloads& operator=(const QueuedDownloads&) = delete;

    // Lists the first addresses.
    void Start() {
        std::lock_guard lock(m_events.Mutex());
        Refill();
    }

    // The last lines of the downloads that ended, and the notes of files kept as they were.
    std::vector<std::string> Advance() {
        std::lock_guard lock(m_events.Mutex());
        std::vector<std::string> lines = std::move(m_notes);
        m_notes.clear();
        for (CliDownloadEvents::Ended& ended : m_events.TakeEnded()) {
            const auto it = m_started.find(ended.transferId);
            if (it == m_started.end()) continue;
            const auto [address, ticket] = it->second;
            m_outcomes[address] = std::move(ended.outcome);
            m_started.erase(it);
            // Its outcome is all the command keeps of it.
            (void)m_list.Forget(ticket);
            lines.push_back(std::move(ended.line));
        }
        Refill();
        return lines;
    }

    // Starts no more downloads and asks the running ones to stop, keeping their files.
    void Stop() {
        std::lock_guard lock(m_events.Mutex());
        m_bStopping = true;
        m_list.StopAll();
    }

    // True once every address has been listed and every download has ended and been taken.
    // The list lets a finished download go before its worker's last report: that report, and
    // with it the download's outcome, may still be on its way.
    [[nodiscard]] bool Over() {
        std::lock_guard lock(m_events.Mutex());
        return m_list.Running() == 0 && m_list.Waiting() == 0 && m_nNext == m_plan.urls.size() &&
               m_started.empty();
    }

    // One line per address in the order given; the exit status.
    int Report() {
        int status = 0;
        for (size_t i = 0; i < m_plan.urls.size(); ++i) {
            CliDownloadEvents::Outcome& outcome = m_outcomes[i];
            const std::string& url = m_plan.urls[i];
            const std::string path = m_musicDir + DownloadSlots::FileNameFromUrl(url);
            // Stopped before a file there was compared with the server's: it may be complete.
            if (!outcome.done && outcome.error.empty())
                outcome.error =
                    Exists(path) ? "stopped before " + path + " was compared with the server's file"
                                 : "stopped";
            if (outcome.done) {
                Out("done\t%s\t%s\n", Field(path).c_str(), Field(url).c_str());
            } else {
                Out("failed\t%s\t%s\n", Field(url).c_str(), Field(outcome.error).c_str());
                status = 1;
            }
        }
        return status;
    }

    // Called with the events' lock held, as the list starts a download.
    void Changed(size_t index) override {
        const DownloadRow& row = m_list.Row(index);
        if (row.state != DownloadRow::State::Running || !row.slot ||
            !m_started.emplace(row.request.nTransferId, std::pair(Address(row), row.ticket)).second)
            return;
        const std::string name = DownloadSlots::FileNameFromUrl(row.request.strUrl);
        m_events.Add(row.request.nTransferId, name, m_musicDir + name);
    }
    // A download that could not start at all fails with the list's reason.
    void Ended(const DownloadRow& row) override {
        if (row.state == DownloadRow::State::Failed && row.request.nTransferId == 0)
            m_outcomes[Address(row)].error = row.error;
    }
    void Inserting(size_t) override {}
    void Inserted() override {}
    void Removing(size_t) override {}
    void Removed() override {}

private:
    // Lists the next addresses while fewer than the number at once wait, so the list holds the
    // running downloads and a turn's worth of waiting ones, never every address. A file kept as
    // it is takes no row. Called with the events' lock held.
    void Refill() {
        while (!m_bStopping && m_nNext < m_plan.urls.size() &&
               m_list.Waiting() < static_cast<size_t>(m_plan.maxParallel)) {
            const size_t i = m_nNext++;
            const std::string name = DownloadSlots::FileNameFromUrl(m_plan.urls[i]);
            if (m_plan.skipExisting && Exists(m_musicDir + name)) {
                m_outcomes[i].done = true;
                m_notes.push_back(
                    FormatText(m_texts.LoadLangString(ids::kExistsKept), {m_musicDir + name}));
                continue;
            }
            TransferRequest request;
            request.strUrl = m_plan.urls[i];
            request.checksums = m_plan.checksums[i];
            request.nListItem = static_cast<int32_t>(i);  // the address's place in the command
            (void)m_list.Add(std::move(request), m_musicDir);
        }
    }

    [[nodiscard]] static size_t Address(const DownloadRow& row) {
        return static_cast<size_t>(row.request.nListItem);
    }
    [[nodiscard]] static bool Exists(const std::string& path) {
        std::error_code error;
        return std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error);
    }

    const DownloadPlan& m_plan;
    const std::string& m_musicDir;
    CliDownloadEvents& m_events;
    const LanguagePack& m_texts;
    std::vector<CliDownloadEvents::Outcome> m_outcomes;  // one per address
    // The address and the row of each transfer, until it ends.
    std::unordered_map<uint64_t, std::pair<size_t, DownloadList::Ticket>> m_started;
    std::vector<std::string> m_notes;  // not yet shown
    size_t m_nNext = 0;                // the next address to list
    bool m_bStopping = false;
    DownloadList m_list;
};

}  // namespace

int RunDownload(const CliArgs& args) {
    DownloadPlan plan;
    if (const std::optional<int> status = ReadPlan(args, plan)) return *status;
    // Caught before any download starts, so every part file a signal leaves is kept with its
    // validators.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, OnSignal);
    const ProgramFolder folder = ProgramFolder::FromExecutable();
    RegistryStore registry(RegistryStore::DefaultConfigDir());
    Settings settings = Settings::Defaults(folder);
    SettingsStore(registry).LoadSettings(settings);
    const LanguagePack texts(folder.LanguageDir(), settings.m_strLanguage);
    const std::string musicDir = MusicDir(plan.dir, settings, folder, texts);

    CliDownloadEvents events(texts, args.Has("replace"));
    SpeedLimit speedLimit;
    speedLimit.SetBytesPerSecond(plan.bytesPerSecond);
    const TransferContext context{events, events, texts, {}, &speedLimit, &ArchiveQuery::DigestsIn};
    const SearchSites sites =
        SearchSitesFile::InConfigDir(RegistryStore::DefaultConfigDir()).Load();
    for (size_t i = 0; i < plan.urls.size(); ++i)
        plan.checksums[i] = CliChecksums::For(plan.urls[i], plan.checksums[i], sites);
    WorkerRegistry workers;
    DownloadSlots slots(workers, context);
    QueuedDownloads downloads(plan, musicDir, slots, events, texts);
    downloads.Start();
    ProgressView view(events);
    size_t ended = 0;
    auto drawn = std::chrono::steady_clock::now();
    for (;;) {
        const std::vector<std::string> lines = downloads.Advance();
        if (downloads.Over() || g_nSignal != 0) {
            view.Draw(lines);
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!lines.empty() || now - drawn >= view.Tick()) {
            view.Draw(lines);
            drawn = now;
        }
        events.WaitForEnd(ended, kSignalLook);
    }
    if (g_nSignal != 0) {
        downloads.Stop();
        workers.JoinAll(10s);
        view.Draw(downloads.Advance());
    }
    workers.JoinAll(10s);
    const int status = downloads.Report();
    return g_nSignal != 0 ? 128 + g_nSignal : status;
}

}  // namespace vantrel::cli
