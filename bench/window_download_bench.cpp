// Downloads files from the real window (off screen), started from its results list with the
// tool bar's Download File, and prints the wall time from the first start to the last file done
// and the longest stall of the UI thread's event loop meanwhile.
// Usage: window_download_bench MUSIC_DIR URL...
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/settings/settings_store.h"
#include "init_resources.h"
#include "ui/control_ids.h"
#include "ui/pages/download_page.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/results_table.h"
#include "ui_fixture.h"

using namespace vantrel;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kDeadline = std::chrono::minutes(10);

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: window_download_bench MUSIC_DIR URL...\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitResources();
    test::UiFixture fixture;
    Settings settings = Settings::Defaults(fixture.Services().folder);
    settings.m_strMusicDir = std::string(argv[1]) + "/";
    settings.m_bPlaySound = false;
    // As many at once as the window allows; window_download.sh gives the command line the same.
    settings.m_nMaxDownloads = Settings::kMaxDownloads;
    SettingsStore(fixture.Services().registry).SaveSettings(settings);
    ui::CMainFrame& frame = fixture.StartFrame();
    ui::CPagesWnd& pages = frame.Pages();
    ui::ResultsTable& results = pages.Results();
    const QAbstractItemModel& downloads = pages.Downloads().Rows();

    // The files are listed as a search lists them; their probes end before the clock starts.
    for (int i = 2; i < argc; ++i) frame.Mp3LinkFound(argv[i]);
    if (!test::RunEventsUntil([&] { return fixture.Services().workers.Running() == 0; }, kDeadline))
        return 1;
    pages.ShowDownloadPage();

    double longestStallMs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestStallMs = std::max(longestStallMs, static_cast<double>(sinceTick.restart()));
    });
    const auto start = Clock::now();
    sinceTick.start();
    ticker.start();
    // One start per turn of the event loop, as clicks would come.
    int started = 0;
    for (int row = 0; row < results.rowCount(); ++row) {
        QTimer::singleShot(0, &frame, [&, row] {
            results.SelectRow(row);
            frame.OnCommand(ui::cmd::kDownloadFile);
            ++started;
        });
    }
    const bool done = test::RunEventsUntil(
        [&] {
            const DownloadList& queue = pages.Downloads().List();
            return started == results.rowCount() && downloads.rowCount() == started &&
                   queue.Running() == 0 && queue.Waiting() == 0 &&
                   fixture.Services().workers.Running() == 0;
        },
        kDeadline);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ticker.stop();
    fixture.CloseFrame();
    if (!done) return 1;
    std::printf("%.3f %.0f\n", seconds, longestStallMs);
    return 0;
}
