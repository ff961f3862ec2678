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
#include <vector>

#include "app/cli_checksums.h"
#include "app/cli_commands.h"
#include "app/cli_download_events.h"
#include "app/cli_help.h"
#include "app/cli_output.h"
#include "core/app/music_folder.h"
#include "core/app/program_folder.h"
#include "core/app/worker_registry.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/search/archive_query.h"
#include "core/search/search_sites_file.h"
#include "core/settings/registry_store.h"
#include "core/settings/settings_store.h"
#include "core/transfer/download_queue.h"
#include "core/transfer/download_slots.h"
#include "core/transfer/speed_limit.h"

namespace vantrel::cli {
namespace {

using namespace std::chrono_literals;

// Set by Ctrl+C, a termination request or a closed terminal; the downloads are then cleared,
// which deletes their unfinished files, instead of leaving truncated songs behind.
std::atomic<bool> g_bInterrupted = false;
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int) {
    g_bInterrupted = true;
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

// A terminal gets a block of lines redrawn in place; anything else gets the lines that
// changed, once a second.
class ProgressView {
public:
    explicit ProgressView(CliDownloadEvents& events)
        : m_events(events), m_bTerminal(::isatty(STDERR_FILENO) == 1) {}

    [[nodiscard]] std::chrono::milliseconds Tick() const { return m_bTerminal ? 250ms : 1000ms; }

    void Draw() {
        const std::vector<std::string> lines = m_events.ProgressLines(!m_bTerminal);
        if (m_bTerminal && m_nDrawn > 0) std::fprintf(stderr, "\x1b[%zuA", m_nDrawn);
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

// The downloads of one command, started in the order given as the queue lets them, and the
// lines that say how each ended.
class QueuedDownloads {
public:
    QueuedDownloads(const std::vector<std::string>& urls,
                    const std::vector<FileChecksums>& checksums, const std::string& musicDir,
                    DownloadSlots& slots, CliDownloadEvents& events, int maxParallel)
        : m_urls(urls),
          m_checksums(checksums),
          m_musicDir(musicDir),
          m_slots(slots),
          m_events(events),
          m_started(urls.size()),
          m_refused(urls.size(), false),
          m_queue(maxParallel, [this](DownloadQueue::Ticket ticket) { return Start(ticket); }) {
        // The lock is taken per download, not around them all: the downloads started first
        // would otherwise wait for the last to be queued before they could report anything.
        for (size_t i = 0; i < urls.size(); ++i) {
            std::lock_guard lock(m_events.Mutex());
            m_queue.Add(i);
        }
    }

    // Hands the downloads that ended to the queue, which starts the next ones; true once none
    // runs or waits.
    bool Advance() {
        std::lock_guard lock(m_events.Mutex());
        for (size_t i = 0; i < m_urls.size(); ++i) {
            if (m_queue.IsRunning(i) && m_events.HasEnded(*m_started[i])) m_queue.Ended(i);
        }
        return m_queue.Running() == 0 && m_queue.Waiting() == 0;
    }

    // One line per address in the order given; the exit status.
    int Report(const LanguagePack& texts) {
        int status = 0;
        for (size_t i = 0; i < m_urls.size(); ++i) {
            CliDownloadEvents::Outcome outcome =
                m_started[i] ? m_events.OutcomeOf(*m_started[i])
                             : CliDownloadEvents::Outcome{
                                   false, m_refused[i] ? texts.LoadLangString(ids::kSlotsInUse)
                                                       : std::string()};
            if (!outcome.done && outcome.error.empty()) outcome.error = "stopped";
            const std::string name = DownloadSlots::FileNameFromUrl(m_urls[i]);
            if (outcome.done) {
                Out("done\t%s\t%s\n", Field(m_musicDir + name).c_str(), Field(m_urls[i]).c_str());
            } else {
                Out("failed\t%s\t%s\n", Field(m_urls[i]).c_str(), Field(outcome.error).c_str());
                status = 1;
            }
        }
        return status;
    }

private:
    // Called with the events' lock held.
    bool Start(DownloadQueue::Ticket ticket) {
        TransferRequest request;
        request.strUrl = m_urls[ticket];
        request.checksums = m_checksums[ticket];
        m_started[ticket] = m_slots.Start(request, m_musicDir);
        m_refused[ticket] = !m_started[ticket];
        if (!m_started[ticket]) return false;
        const std::string name = DownloadSlots::FileNameFromUrl(request.strUrl);
        m_events.Add(*m_started[ticket], name, m_musicDir + name);
        return true;
    }

    const std::vector<std::string>& m_urls;
    const std::vector<FileChecksums>& m_checksums;
    const std::string& m_musicDir;
    DownloadSlots& m_slots;
    CliDownloadEvents& m_events;
    std::vector<std::optional<int32_t>> m_started;
    std::vector<bool> m_refused;  // the download could not start
    DownloadQueue m_queue;
};

}  // namespace

int RunDownload(const CliArgs& args) {
    DownloadPlan plan;
    if (const std::optional<int> status = ReadPlan(args, plan)) return *status;
    // Caught before any download starts, so no part file is ever left to a signal.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, OnInterrupt);
    const ProgramFolder folder = ProgramFolder::FromExecutable();
    RegistryStore registry(RegistryStore::DefaultConfigDir());
    Settings settings = Settings::Defaults(folder);
    SettingsStore(registry).LoadSettings(settings);
    const LanguagePack texts(folder.LanguageDir(), settings.m_strLanguage);
    const std::string musicDir = MusicDir(plan.dir, settings, folder, texts);

    CliDownloadEvents events(texts, args.Has("replace"));
    SpeedLimit speedLimit;
    speedLimit.SetBytesPerSecond(plan.bytesPerSecond);
    const TransferContext context{events, texts, {}, &speedLimit, &ArchiveQuery::DigestsIn};
    const SearchSites sites =
        SearchSitesFile::InConfigDir(RegistryStore::DefaultConfigDir()).Load();
    for (size_t i = 0; i < plan.urls.size(); ++i)
        plan.checksums[i] = CliChecksums::For(plan.urls[i], plan.checksums[i], sites);
    WorkerRegistry workers;
    DownloadSlots slots(workers, context);
    QueuedDownloads downloads(plan.urls, plan.checksums, musicDir, slots, events, plan.maxParallel);
    ProgressView view(events);
    size_t ended = 0;
    while (!downloads.Advance() && !g_bInterrupted) {
        events.WaitForEnd(ended, view.Tick());
        view.Draw();
    }
    view.Draw();
    if (g_bInterrupted) {
        std::lock_guard lock(events.Mutex());
        slots.ClearAll();
    }
    workers.JoinAll(10s);
    return downloads.Report(texts);
}

}  // namespace vantrel::cli
