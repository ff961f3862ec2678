// vantrel-screenshots PROGRAM_FOLDER OUTPUT_FOLDER [ARCHIVE_ROOT]: builds the window program's
// frame off screen over the given program folder. Given an archive root, it first searches that
// archive alone and saves the Search page as archive-english.png, then the open music libraries
// alone (Jamendo with the demo's client id) as libraries-english.png. Then it runs a real search
// and five real downloads, two at a time (through whatever HTTP proxy the environment names, the
// demo web in scripts/screenshots.sh), and saves each of the four pages, in English, Arabic and
// French, as <page>-<language>.png, then the Options and About dialogs and the search site
// dialog in English and the Setting dialog in Arabic as options-english.png, about-english.png,
// site-english.png and settings-arabic.png. Its settings and its list of unfinished downloads go
// to a temporary folder, so the user's own are neither read nor changed.
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "init_resources.h"
#include "ui/control_ids.h"
#include "ui/dialogs/about_dlg.h"
#include "ui/dialogs/options_dlg.h"
#include "ui/dialogs/settings_dlg.h"
#include "ui/dialogs/site_dlg.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/main_frame.h"
#include "ui/pages/download_page.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/tab_strip.h"
#include "ui/widgets/downloads_view.h"
#include "ui/widgets/results_table.h"

namespace {

using vantrel::ui::CListCtrlEx;
using vantrel::ui::CPagesWnd;

constexpr const char* kPageNames[] = {"engines", "search", "download", "playlist"};

// Searches as a person does and waits until every crawl and probe has ended.
bool Search(vantrel::ui::CMainFrame& frame, vantrel::ui::AppServices& services,
            const QString& artist, const QString& song = {}) {
    frame.Pages().ArtistBox().setEditText(artist);
    frame.Pages().SongBox().setEditText(song);
    frame.OnCommand(vantrel::ui::cmd::kFindItButton);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (services.workers.Running() > 0 || frame.Pages().Results().rowCount() == 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Downloads five found files from the demo web, which sends them slowly, two at a time (the
// limit the settings give): the first two finish and stay, the next two run with their rates
// shown and the last one waits, so the download page shows every kind of row.
bool Download(vantrel::ui::CMainFrame& frame) {
    constexpr int kFiles = 5;
    constexpr int kStateColumn = 4;
    constexpr int kRateColumn = 5;
    vantrel::ui::ResultsTable& results = frame.Pages().Results();
    const QAbstractItemModel& downloads = frame.Pages().Downloads().Rows();
    for (int row = 0; row < kFiles && row < results.rowCount(); ++row) {
        results.SelectRow(row);
        frame.OnCommand(vantrel::ui::cmd::kDownloadFile);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const auto at = [&](int row, int column) {
        return downloads.index(row, column).data().toString();
    };
    const auto ready = [&] {
        return downloads.rowCount() == kFiles && at(0, kStateColumn).startsWith("Done") &&
               at(1, kStateColumn).startsWith("Done") && !at(2, kRateColumn).isEmpty() &&
               !at(3, kRateColumn).isEmpty() && !frame.DownloadStatus().isEmpty();
    };
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    frame.Pages().DownloadRows().clearSelection();
    return true;
}

// A song of silent 128 kbit/s MPEG frames, about 5 MB long, with the tags the play list shows.
bool WriteSampleSong(const QString& path) {
    constexpr int kFrameBytes = 144 * 128000 / 44100;
    constexpr int kSongBytes = 5242880;
    QByteArray frame(kFrameBytes, '\0');
    frame.replace(0, 4, QByteArray("\xFF\xFB\x90\xC4", 4));
    QFile sample(path);
    if (!sample.open(QIODevice::WriteOnly)) return false;
    for (int written = 0; written < kSongBytes; written += kFrameBytes)
        if (sample.write(frame) != kFrameBytes) return false;
    sample.close();
    TagLib::MPEG::File song(QFile::encodeName(path).constData());
    TagLib::ID3v2::Tag* tag = song.ID3v2Tag(true);
    tag->setTitle("Earlier Song");
    tag->setArtist("The Demo Band");
    tag->setAlbum("Songs from Before");
    return song.save();
}

// The play list reads its folder each time it is shown, so a music folder of its own holds a
// sample song; the settings name it as the music folder, and let two downloads run at once.
bool UseSampleMusicFolder(vantrel::ui::AppServices& services, const QTemporaryDir& music) {
    const std::string key = "Software\\Vantrel";
    return WriteSampleSong(music.filePath(QStringLiteral("earlier_song.mp3"))) &&
           services.registry.CreateKey(vantrel::Hive::LocalMachine, key) &&
           services.registry.SetValue(vantrel::Hive::LocalMachine, key, "MusicDir",
                                      music.path().toStdString() + "/") &&
           services.registry.SetValue(vantrel::Hive::LocalMachine, key, "MaxDownloads", "2");
}

// The play list shows its names at once and the tags a moment later, read off the UI thread.
void WaitForTags(vantrel::ui::CMainFrame& frame) {
    const QAbstractItemModel& songs = *frame.Pages().View(CPagesWnd::kPlayListPage).model();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (songs.rowCount() > 0 && songs.index(0, 1).data().toString().isEmpty() &&
           std::chrono::steady_clock::now() < deadline)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool SavePage(vantrel::ui::CMainFrame& frame, int tab, const QString& name, const QDir& output) {
    frame.Pages().ShowPageNumber(tab);
    if (tab == CPagesWnd::kPlayListPage) WaitForTags(frame);
    // While downloads report, the window holds back its repaints for a moment at a time; the
    // picture is taken when it paints again.
    do QApplication::processEvents(QEventLoop::AllEvents, 10);
    while (!frame.updatesEnabled());
    const QString file = output.filePath(name + QStringLiteral(".png"));
    if (!frame.grab().save(file)) {
        std::fprintf(stderr, "vantrel-screenshots: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

bool SavePages(vantrel::ui::CMainFrame& frame, const QString& language, const QDir& output) {
    for (int tab = 0; tab < vantrel::ui::CTabStrip::kTabCount; ++tab)
        if (!SavePage(frame, tab, QStringLiteral("%1-%2").arg(kPageNames[tab], language.toLower()),
                      output))
            return false;
    return true;
}

// Switches the sites on or off by their check boxes on the Search Engine page, as a person does:
// those `chosen` takes as given, the others the other way.
void SwitchSites(vantrel::ui::CMainFrame& frame, vantrel::ui::AppServices& services,
                 bool (*chosen)(const vantrel::SearchSite&), bool on) {
    constexpr int kNameColumn = 1;
    CListCtrlEx& engines = frame.Pages().EngineList();
    for (int row = 0; row < engines.rowCount(); ++row) {
        const bool state = chosen(services.sites.At(static_cast<size_t>(row))) == on;
        engines.item(row, kNameColumn)->setCheckState(state ? Qt::Checked : Qt::Unchecked);
    }
}

bool IsArchive(const vantrel::SearchSite& site) {
    return site.kind == vantrel::SearchSite::Kind::Archive;
}

bool IsLibrary(const vantrel::SearchSite& site) {
    return vantrel::HasRoot(site.kind) && !IsArchive(site);
}

bool Everything(const vantrel::SearchSite&) {
    return true;
}

// The Search page after a search through the archive alone, which lists an item's matching
// files with the sizes its file list gives; the other sites are switched on again after.
bool SaveArchiveSearch(vantrel::ui::CMainFrame& frame, vantrel::ui::AppServices& services,
                       const QDir& output) {
    SwitchSites(frame, services, IsArchive, true);
    const bool saved =
        Search(frame, services, QStringLiteral("Grateful Dead"), QStringLiteral("Scarlet")) &&
        SavePage(frame, CPagesWnd::kSearchPage, QStringLiteral("archive-english"), output);
    SwitchSites(frame, services, IsLibrary, true);
    const bool savedLibraries =
        saved && Search(frame, services, QStringLiteral("Demo")) &&
        SavePage(frame, CPagesWnd::kSearchPage, QStringLiteral("libraries-english"), output);
    SwitchSites(frame, services, Everything, true);
    return savedLibraries;
}

bool SaveDialog(QDialog& dialog, const QString& name, const QDir& output) {
    dialog.show();
    QApplication::processEvents();
    const QString file = output.filePath(name + QStringLiteral(".png"));
    const bool saved = dialog.grab().save(file);
    dialog.close();
    if (!saved) {
        std::fprintf(stderr, "vantrel-screenshots: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

// The dialogs as the frame opens them: Options and About in the language in force, the
// Setting dialog after the frame has switched to Arabic.
bool SaveDialogs(vantrel::ui::CMainFrame& frame, vantrel::ui::AppServices& services,
                 const QDir& output) {
    using namespace vantrel::ui;
    const vantrel::Settings& settings = frame.CurrentSettings();
    COptionsDlg options(
        {settings.m_strMusicDir, settings.m_bPlaySound, settings.m_nMaxHistoryItems, true,
         settings.m_nMaxDownloads, 200},
        services.language, [] {}, &frame);
    CAboutDlg about(services.language, &frame);
    // The site dialog as it edits the demo web's album site.
    vantrel::SearchSite vault;
    vault.strName = "MP3 Vault";
    vault.strHomePage = "http://mp3vault.example/";
    vault.strQueryTemplate = "http://mp3vault.example/search?q={keywords}";
    vault.strFollowText = "/album/";
    vantrel::SearchSites sites;
    (void)sites.Add(vault);
    CSiteDlg site(services.language, sites, 0, &frame);
    if (!SaveDialog(options, QStringLiteral("options-english"), output) ||
        !SaveDialog(about, QStringLiteral("about-english"), output) ||
        !SaveDialog(site, QStringLiteral("site-english"), output))
        return false;
    services.language.SetLanguage("Arabic");
    frame.OnLanguageChanged();
    CSettingsDlg languages(
        services.language, services.folder, [] {}, &frame);
    return SaveDialog(languages, QStringLiteral("settings-arabic"), output);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    vantrel::InitResources();
    if (argc != 3 && argc != 4) {
        std::fputs("usage: vantrel-screenshots PROGRAM_FOLDER OUTPUT_FOLDER [ARCHIVE_ROOT]\n",
                   stderr);
        return 2;
    }
    QTemporaryDir config;
    QTemporaryDir music;
    const QDir output(QString::fromLocal8Bit(argv[2]));
    if (!config.isValid() || !music.isValid() || !QDir().mkpath(output.path())) return 1;
    vantrel::ui::AppServices services(vantrel::ProgramFolder(argv[1]), config.path().toStdString());
    // The downloads it leaves unfinished are kept in its own folder, not in the user's list.
    services.keptDownloads = vantrel::KeptDownloads(config.filePath("downloads").toStdString());
    if (!UseSampleMusicFolder(services, music)) return 1;
    // The archive and the music libraries are the demo web's stand-ins, or none: the pictures
    // never reach the real services. The seed sites are on, as in the demo's own settings.
    if (argc == 4) {
        (void)services.sites.SetServiceRoots(argv[3]);
        for (size_t i = 0; i < services.sites.Count(); ++i) {
            vantrel::SearchSite jamendo = services.sites.At(i);
            if (jamendo.kind != vantrel::SearchSite::Kind::Jamendo) continue;
            jamendo.strClientId = "demo";
            jamendo.bEnabled = true;
            (void)services.sites.Replace(i, jamendo);
        }
    } else {
        const std::vector<vantrel::SearchSite> all = services.sites.All();
        for (const vantrel::SearchSite& site : all)
            if (vantrel::HasRoot(site.kind)) (void)services.sites.SetEnabled(site.strName, false);
    }
    for (const char* seed : {"MusicSeek", "ZoekMuziek"})
        (void)services.sites.SetEnabled(seed, true);
    vantrel::ui::CMainFrame frame(services, vantrel::ui::FrameStart{false, false});
    frame.show();
    if (argc == 4 && !SaveArchiveSearch(frame, services, output)) {
        std::fputs("vantrel-screenshots: the archive search found nothing within a minute\n",
                   stderr);
        return 1;
    }
    if (!Search(frame, services, QStringLiteral("Pink Floyd"))) {
        std::fputs("vantrel-screenshots: the search found nothing within a minute\n", stderr);
        return 1;
    }
    if (!Download(frame)) {
        std::fputs("vantrel-screenshots: the downloads did not move within a minute\n", stderr);
        return 1;
    }
    for (const QString& language :
         {QStringLiteral("English"), QStringLiteral("Arabic"), QStringLiteral("Francais")}) {
        services.language.SetLanguage(language.toStdString());
        frame.OnLanguageChanged();
        if (!SavePages(frame, language, output)) return 1;
    }
    services.language.SetLanguage("English");
    frame.OnLanguageChanged();
    if (!SaveDialogs(frame, services, output)) return 1;
    frame.CloseSequence();
    return 0;
}
