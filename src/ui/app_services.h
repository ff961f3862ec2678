#pragma once

#include <filesystem>
#include <memory>

#include "core/app/program_folder.h"
#include "core/language/language_pack.h"
#include "core/runtime/worker_registry.h"
#include "core/search/archive_query.h"
#include "core/search/search_sites.h"
#include "core/search/search_sites_file.h"
#include "core/settings/profile.h"
#include "core/settings/registry_store.h"
#include "core/transfer/kept_downloads.h"
#include "core/transfer/kept_downloads_writer.h"
#include "core/transfer/speed_limit.h"
#include "core/transfer/transfer_context.h"
#include "ui/desktop/audio_sink_output.h"
#include "ui/desktop/desktop_notifier.h"
#include "ui/desktop/event_sounds.h"
#include "ui/desktop/file_manager.h"
#include "ui/desktop/sound_player.h"
#include "ui/frame_events_bridge.h"

namespace vantrel::ui {

// What the window shares with the workers and keeps for the whole run: the program folder,
// the registry, the current language, the event sounds, the file manager, the events bridge,
// what transfers report with and the speed limit they share, the search sites and the
// workers. The workers are declared last, so they are stopped and joined before anything they
// use goes away. Built on the UI thread; tests replace the sites, the transfer limits, the
// sounds, the sound output and the file manager before the frame is created.
struct AppServices {
    AppServices(ProgramFolder programFolder, const std::filesystem::path& configDir)
        : folder(std::move(programFolder)),
          registry(configDir),
          profile(registry),
          language(folder.LanguageDir()),
          sitesFile(SearchSitesFile::InConfigDir(configDir)),
          sites(sitesFile.Load()) {}
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    const ProgramFolder folder;
    RegistryStore registry;
    Profile profile;
    LanguagePack language;
    std::unique_ptr<EventSounds> sounds = std::make_unique<SoundPlayer>();
    std::unique_ptr<Notifier> notifier = std::make_unique<DesktopNotifier>();
    // Where Listen's sound goes.
    std::unique_ptr<ListenOutput> listenOutput = std::make_unique<AudioSinkOutput>();
    // Opens downloaded files and their folder.
    FileManager files;
    FrameEventsBridge events;
    // The speed limit every download shares; the Options set it.
    SpeedLimit speedLimit;
    TransferContext transfers{events, events, language, {}, &speedLimit, &ArchiveQuery::DigestsIn};
    // The user's search sites, read at start and saved on every change.
    SearchSitesFile sitesFile;
    SearchSites sites;
    // Where the unfinished downloads are kept across runs.
    KeptDownloads keptDownloads{KeptDownloads::DefaultFile()};
    // Saves that list off the UI thread, which never waits for the disk.
    KeptDownloadsWriter keptWriter{keptDownloads};
    // The crawls' threads and the downloads' and probes' jobs.
    WorkerRegistry workers;
};

// How the window starts: the splash and the start sound belong to an interactive start.
struct FrameStart {
    bool bShowSplash = true;
    bool bPlayStartSound = true;
};

}  // namespace vantrel::ui
