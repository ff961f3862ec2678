#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/cli_commands.h"
#include "app/cli_download_events.h"
#include "core/app/music_folder.h"
#include "core/app/program_folder.h"
#include "core/app/worker_registry.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/settings/registry_store.h"
#include "core/settings/settings_store.h"
#include "core/transfer/download_slots.h"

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

struct DownloadArgs {
    std::optional<std::string> dir;
    bool replace = false;
    std::vector<std::string> urls;
};

std::optional<DownloadArgs> ParseArgs(const Args& args) {
    DownloadArgs parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--dir" && i + 1 < args.size()) {
            // An empty folder would mean the root folder: refused like a missing one.
            if (args[++i].empty()) return std::nullopt;
            parsed.dir = args[i];
        } else if (args[i] == "--replace") {
            parsed.replace = true;
        } else if (args[i].starts_with("--")) {
            return std::nullopt;
        } else {
            parsed.urls.push_back(args[i]);
        }
    }
    if (parsed.urls.empty()) return std::nullopt;
    return parsed;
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

}  // namespace

int RunDownload(const Args& args) {
    const std::optional<DownloadArgs> parsed = ParseArgs(args);
    if (!parsed) {
        std::fputs("usage: vantrel-cli download [--dir DIR] [--replace] URL...\n", stderr);
        return 2;
    }
    // Caught before any download starts, so no part file is ever left to a signal.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, OnInterrupt);
    const ProgramFolder folder = ProgramFolder::FromExecutable();
    RegistryStore registry(RegistryStore::DefaultConfigDir());
    Settings settings = Settings::Defaults(folder);
    SettingsStore(registry).LoadSettings(settings);
    const LanguagePack texts(folder.LanguageDir(), settings.m_strLanguage);
    const std::string musicDir = MusicDir(parsed->dir, settings, folder, texts);

    CliDownloadEvents events(texts, parsed->replace);
    const TransferContext context{events, texts, {}};
    WorkerRegistry workers;
    DownloadSlots slots(workers, context);
    // The lock is taken per download, not around them all: the downloads started first would
    // otherwise wait for the last to start before they could report anything.
    std::vector<std::optional<int32_t>> started;
    for (const std::string& url : parsed->urls) {
        TransferRequest request;
        request.strUrl = url;
        std::lock_guard lock(events.Mutex());
        started.push_back(slots.Start(request, musicDir));
        const std::string name = DownloadSlots::FileNameFromUrl(url);
        if (started.back()) events.Add(*started.back(), name, musicDir + name);
    }

    ProgressView view(events);
    while (!events.WaitAllEnded(view.Tick()) && !g_bInterrupted) view.Draw();
    view.Draw();
    if (g_bInterrupted) {
        std::lock_guard lock(events.Mutex());
        slots.ClearAll();
    }
    workers.JoinAll(10s);

    int status = 0;
    for (size_t i = 0; i < started.size(); ++i) {
        CliDownloadEvents::Outcome outcome =
            started[i] ? events.OutcomeOf(*started[i])
                       : CliDownloadEvents::Outcome{false, texts.LoadLangString(ids::kSlotsInUse)};
        if (!outcome.done && outcome.error.empty()) outcome.error = "stopped";
        const std::string name = DownloadSlots::FileNameFromUrl(parsed->urls[i]);
        if (outcome.done) {
            std::printf("done\t%s\n", (musicDir + name).c_str());
        } else {
            std::printf("failed\t%s\n", outcome.error.c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace vantrel::cli
