// Memory of a long run of the real window (off screen): rounds of a search typed into the
// window, waited for until every found file is listed and probed, followed by downloads of the
// first found files, which are then deleted. Prints the resident memory after each round.
// Usage: long_run_memory_bench SITE1_QUERY_PAGE SITE2_QUERY_PAGE MUSIC_DIR ROUNDS RESULTS DOWNLOADS
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings/settings_store.h"
#include "init_resources.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/pages/download_page.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/results_table.h"
#include "ui_fixture.h"

using namespace vantrel;

namespace {

constexpr auto kDeadline = std::chrono::minutes(5);

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fputs("usage: long_run_memory_bench SITE1 SITE2 MUSIC_DIR ROUNDS RESULTS DOWNLOADS\n",
                   stderr);
        return 2;
    }
    const std::filesystem::path music = argv[3];
    const int rounds = std::stoi(argv[4]);
    const int results = std::stoi(argv[5]);
    const int downloads = std::stoi(argv[6]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitResources();
    test::UiFixture fixture;
    fixture.Services().sites = SearchSites::WithQueryPages(argv[1], argv[2]);
    Settings settings = Settings::Defaults(fixture.Services().folder);
    settings.m_strMusicDir = music.string() + "/";
    settings.m_bPlaySound = false;
    SettingsStore(fixture.Services().registry).SaveSettings(settings);
    ui::CMainFrame& frame = fixture.StartFrame();
    ui::CPagesWnd& pages = frame.Pages();
    ui::ResultsTable& found = pages.Results();
    const QAbstractItemModel& list = pages.Downloads().Rows();
    auto* findIt = qobject_cast<QPushButton*>(ui::FindControl(pages, ui::ctrl::kFindIt));
    const auto idle = [&] { return fixture.Services().workers.Running() == 0; };

    for (int round = 1; round <= rounds; ++round) {
        QLineEdit* artist = pages.ArtistBox().lineEdit();
        artist->selectAll();
        QTest::keyClick(artist, Qt::Key_Delete);
        QTest::keyClicks(artist, QStringLiteral("Long Run"));
        QTest::mouseClick(findIt, Qt::LeftButton);
        if (!test::RunEventsUntil([&] { return found.rowCount() == results && idle(); },
                                  kDeadline)) {
            std::fprintf(stderr, "round %d: %d of %d results\n", round, found.rowCount(), results);
            return 1;
        }
        pages.ShowDownloadPage();
        for (int row = 0; row < downloads; ++row) {
            found.SelectRow(row);
            frame.OnCommand(ui::cmd::kDownloadFile);
        }
        const DownloadList& queue = pages.Downloads().List();
        if (!test::RunEventsUntil(
                [&] { return queue.Running() == 0 && queue.Waiting() == 0 && idle(); }, kDeadline))
            return 1;
        // The finished rows go, as a user clears them, so every round starts from an empty list.
        frame.OnCommand(ui::cmd::kClearFinished);
        if (list.rowCount() != 0) return 1;
        for (const auto& entry : std::filesystem::directory_iterator(music))
            std::filesystem::remove(entry.path());
        std::printf("%d %ld\n", round, ResidentKiB());
        std::fflush(stdout);
    }
    fixture.CloseFrame();
    return 0;
}
