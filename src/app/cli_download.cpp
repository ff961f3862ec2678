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
#include "app/cli_help.h"
#include "app/cli_output.h"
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

int RunDownload(const CliArgs& args) {
    const std::vector<std::string>& urls = args.Operands();
    if (urls.empty()) return CliHelp::UsageError("download", "no URL given");
    const std::optional<std::string> dir = args.Value("dir");
    // An empty folder would mean the root folder: refused like a missing one.
    if (dir && dir->empty()) return CliHelp::UsageError("download", "option '--dir' is empty");
    // Caught before any download starts, so no part file is ever left to a signal.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, OnInterrupt);
    const ProgramFolder folder = ProgramFolder::FromExecutable();
    RegistryStore registry(RegistryStore::DefaultConfigDir());
    Settings settings = Settings::Defaults(folder);
    SettingsStore(registry).LoadSettings(settings);
    const LanguagePack texts(folder.LanguageDir(), settings.m_strLanguage);
    const std::string musicDir = MusicDir(dir, settings, folder, texts);

    CliDownloadEvents events(texts, args.Has("replace"));
    const TransferContext context{events, texts, {}};
    WorkerRegistry workers;
    DownloadSlots slots(workers, context);
    // The lock is taken per download, not around them all: the downloads started first would
    // otherwise wait for the last to start before they could report anything.
    std::vector<std::optional<int32_t>> started;
    for (const std::string& url : urls) {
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
        const std::string name = DownloadSlots::FileNameFromUrl(urls[i]);
        if (outcome.done) {
            Out("done\t%s\t%s\n", Field(musicDir + name).c_str(), Field(urls[i]).c_str());
        } else {
            Out("failed\t%s\t%s\n", Field(urls[i]).c_str(), Field(outcome.error).c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace vantrel::cli
