// Lists many found files in the real window (off screen), sorted by name and with a filter
// typed while the rows arrive, and reports how long listing took, how long until every row was
// probed and the longest stall of the UI thread's event loop, beside the same links reported to
// a frame that does nothing. Every file has a tag whose song its probe reads into the list, 500
// titles (or SONGS) by 50 artists (or fewer), so that about LINKS/500 files are copies of each
// song; SONGS 1 makes every file a copy of one song. The two take turns at going first.
// Usage: search_window_bench [LINKS] [RUNS] [SONGS]
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/language/language_pack.h"
#include "core/runtime/worker_registry.h"
#include "core/search/search_run.h"
#include "core/settings/settings_store.h"
#include "init_resources.h"
#include "support/crawl_recorder.h"
#include "support/result_site.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/models/results_model.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/results_pane.h"
#include "ui/widgets/results_table.h"
#include "ui_fixture.h"

using namespace vantrel;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kLinksPerPage = 1000;
constexpr int kSongs = 500;
constexpr int kArtists = 50;
constexpr auto kDeadline = std::chrono::minutes(5);

struct WindowFigures {
    double listSeconds = 0;
    double probeSeconds = 0;
    double longestStallMs = 0;
    int shownRows = 0;
    int titledRows = 0;       // rows whose title the probe read from the file's tag
    int largestSong = 0;      // copies of the song found most often
    double uiCpuSeconds = 0;  // what the UI thread spent until every row was listed
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The CPU time the calling thread has used so far.
double ThreadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void FillSite(test::ResultSite& site, int links) {
    std::vector<test::ResultSite::Page> pages;
    for (int i = 0; i < links; ++i) {
        if (i % kLinksPerPage == 0) pages.emplace_back();
        pages.back().files.push_back("f" + std::to_string(i) + ".mp3");
    }
    site.SetPages(0, "bench", pages);
}

// The core's search reporting to a frame that only records the links.
double NothingFrameSeconds(test::ResultSite& site, int links) {
    test::TempDir languageDir;
    LanguagePack pack(languageDir.Str() + "/");
    test::CrawlRecorder frame;
    WorkerRegistry registry;
    const SearchSites sites = site.Sites();
    SearchRun run(registry, frame, frame, pack, sites);
    const auto start = Clock::now();
    frame.RunOnFrame([&] { (void)run.Start("bench", ""); });
    if (!frame.WaitFor("link", static_cast<size_t>(links), kDeadline)) return -1;
    return Seconds(Clock::now() - start);
}

WindowFigures WindowRun(test::ResultSite& site, int links) {
    test::UiFixture fixture;
    fixture.Services().sites = site.Sites();
    Settings settings = Settings::Defaults(fixture.Services().folder);
    settings.m_bPlaySound = false;
    SettingsStore(fixture.Services().registry).SaveSettings(settings);
    ui::CMainFrame& frame = fixture.StartFrame();
    ui::CPagesWnd& pages = frame.Pages();
    ui::ResultsTable& results = pages.Results();
    auto* available = qobject_cast<QLabel*>(ui::FindControl(pages, ui::ctrl::kAvailable));
    pages.ShowSearchPage();

    WindowFigures figures;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        figures.longestStallMs =
            std::max(figures.longestStallMs, static_cast<double>(sinceTick.restart()));
    });
    // The rows arrive into a list sorted by name, the costliest order to keep.
    QHeaderView& headings = *results.horizontalHeader();
    QTest::mouseClick(headings.viewport(), Qt::LeftButton, {},
                      QPoint(headings.sectionViewportPosition(2) + headings.sectionSize(2) / 2,
                             headings.height() / 2));
    pages.ArtistBox().setEditText(QStringLiteral("bench"));
    const auto start = Clock::now();
    const double cpuAtStart = ThreadCpuSeconds();
    sinceTick.start();
    ticker.start();
    frame.OnCommand(ui::cmd::kFindItButton);
    const QString all = QString::number(links);
    bool typed = false;
    while (Clock::now() - start < kDeadline && available->text() != all) {
        test::RunEventsTurn();
        // A person narrows the list while it still grows.
        if (!typed && results.rowCount() >= links / 10) {
            typed = true;
            QTest::keyClicks(&pages.ResultsArea().FilterBox(), QStringLiteral("f1"));
        }
        if (figures.listSeconds == 0 && results.rowCount() == links) {
            figures.listSeconds = Seconds(Clock::now() - start);
            figures.uiCpuSeconds = ThreadCpuSeconds() - cpuAtStart;
        }
    }
    figures.shownRows = results.model()->rowCount();
    for (int row = 0; row < results.rowCount(); ++row) {
        if (!results.ItemText(row, ui::ResultsModel::kTitle).isEmpty()) ++figures.titledRows;
        figures.largestSong =
            std::max(figures.largestSong, results.ItemText(row, ui::ResultsModel::kCopies).toInt());
    }
    figures.probeSeconds = Seconds(Clock::now() - start);
    ticker.stop();
    fixture.CloseFrame();
    return figures;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int links = argc > 1 ? std::stoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 3;
    const int songs = argc > 3 ? std::stoi(argv[3]) : kSongs;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitResources();
    test::ResultSite site;
    FillSite(site, links);
    site.TagFiles(songs, std::min(songs, kArtists));
    site.Start();

    std::vector<double> nothing, listed, probed, stalls;
    for (int run = 0; run < runs; ++run) {
        const bool windowFirst = run % 2 == 1;
        if (!windowFirst) nothing.push_back(NothingFrameSeconds(site, links));
        const WindowFigures figures = WindowRun(site, links);
        if (windowFirst) nothing.push_back(NothingFrameSeconds(site, links));
        listed.push_back(figures.listSeconds);
        probed.push_back(figures.probeSeconds);
        stalls.push_back(figures.longestStallMs);
        std::printf(
            "run %d: window listed %d rows (%d with titles, up to %d copies of a song; %d shown by "
            "the filter) in %.3f s (UI thread busy %.3f s), all probed in %.3f s, longest UI "
            "stall %.0f ms; frame that does nothing: %.3f s\n",
            run + 1, links, figures.titledRows, figures.largestSong, figures.shownRows,
            figures.listSeconds, figures.uiCpuSeconds, figures.probeSeconds, figures.longestStallMs,
            nothing.back());
    }
    const double worstStall = *std::max_element(stalls.begin(), stalls.end());
    std::printf(
        "median: window lists in %.3f s (all probed %.3f s), frame that does nothing "
        "%.3f s, ratio %.2f; longest UI stall of all runs %.0f ms\n",
        Median(listed), Median(probed), Median(nothing), Median(listed) / Median(nothing),
        worstStall);
    return 0;
}
