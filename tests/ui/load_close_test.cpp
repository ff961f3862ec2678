// The window closed under its full load: 500 downloads from a slow server, as many as the user
// lets run at once and the rest queued, both search sites' crawl chains waiting for their next
// result page and 1,000 found files waiting to be probed. The close ends within the bound and
// leaves no worker, and no part file other than those the kept download list names for the next
// start, which names all 500. test.sh runs this
// under AddressSanitizer with UBSan too.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <set>
#include <string>

#include "core/settings/settings_store.h"
#include "core/transfer/download_slots.h"
#include "core/transfer/probe_pool.h"
#include "core/transfer/transfer_engine.h"
#include "support/paced_file.h"
#include "support/result_site.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/desktop/event_sounds.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/pages/download_page.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/results_table.h"
#include "ui_fixture.h"

using vantrel::test::Gate;
using vantrel::test::ResultSite;
using vantrel::test::UiFixture;
using namespace vantrel::ui;
namespace fs = std::filesystem;

namespace {

using Page = CPagesWnd::Page;
constexpr int kDownloads = vantrel::DownloadSlots::kSlotCount;
constexpr int kRunning = vantrel::Settings::kMaxDownloads;
constexpr int kFound = 1000;
constexpr int64_t kFileLength = 1 << 20;
constexpr int64_t kSentBeforeClose = 4096;
constexpr int kWait = 120000;
// Sanitizers slow every thread down several times; the bound is for the plain build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kCloseBoundMs = 15000;
#else
constexpr int kCloseBoundMs = 3000;
#endif

class SilentSounds : public EventSounds {
public:
    void PlaySync(const std::string&) override {}
    void PlayIfIdle(const std::string&) override {}
};

// Serves every download its first bytes, then holds it open, a thread for each connection.
class SlowFileHost {
public:
    SlowFileHost() : m_server(kDownloads + 16) {
        m_server.Server().Get("/paced/.*", [this](const httplib::Request&, httplib::Response& res) {
            vantrel::test::ServePaced(res, valve, kFileLength);
        });
        valve.Allow(kSentBeforeClose);
        m_server.Start();
    }
    ~SlowFileHost() { valve.Open(); }
    std::string Url(const std::string& path) const { return m_server.Url(path); }

    vantrel::test::Valve valve;

private:
    vantrel::test::TestHttpServer m_server;
};

// Opens the gate when the test ends, so the result site's held answers finish and it can stop.
struct OpenAtEnd {
    Gate& gate;
    ~OpenAtEnd() { gate.Open(); }
};

int PartFiles(const fs::path& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".part") ++count;
    return count;
}

}  // namespace

class LoadCloseTest : public QObject {
    Q_OBJECT

private slots:
    void closingUnderFullLoadIsPromptAndLeavesNothingBehind() {
        Gate held;
        ResultSite site;
        std::vector<std::string> found;
        for (int i = 0; i < kFound; ++i) {
            found.push_back("p" + std::to_string(i) + ".mp3");
            site.HoldFile(found.back(), held);
        }
        site.SetPages(0, "load", {{found}, {{"next.mp3"}, &held}});
        site.SetPages(1, "load", {{{"other.mp3"}, &held}});
        SlowFileHost host;
        const OpenAtEnd opener{held};
        site.Start();

        vantrel::test::TempDir music;
        UiFixture fixture;
        fixture.Services().sounds = std::make_unique<SilentSounds>();
        fixture.Services().sites = site.Sites();
        vantrel::Settings settings = vantrel::Settings::Defaults(fixture.Services().folder);
        settings.m_strMusicDir = music.Str() + "/";
        settings.m_bPlaySound = false;
        settings.m_nMaxDownloads = kRunning;
        vantrel::SettingsStore(fixture.Services().registry).SaveSettings(settings);
        CMainFrame& frame = fixture.StartFrame();
        CPagesWnd& pages = frame.Pages();
        ResultsTable& results = pages.Results();

        // Both crawl chains wait at the gate: site one for its second page, site two for its
        // first; the found files wait to be probed.
        QTest::keyClicks(pages.ArtistBox().lineEdit(), QStringLiteral("load"));
        QTest::mouseClick(qobject_cast<QPushButton*>(FindControl(pages, ctrl::kFindIt)),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(results.rowCount(), kFound, kWait);

        for (int i = 0; i < kDownloads; ++i) {
            const int row = results.rowCount();
            frame.Mp3LinkFound(host.Url("/paced/d" + std::to_string(i) + ".mp3"));
            results.scrollTo(results.model()->index(row, 2));
            QTest::mouseClick(results.viewport(), Qt::LeftButton, {},
                              results.visualRect(results.model()->index(row, 2)).center());
            frame.OnCommand(cmd::kDownloadFile);
        }
        // A few running downloads hold the file host's connections; the others wait in the
        // engine for one. Every page, probe and running download is a transfer on it, and every
        // running download has its part file.
        const size_t transfers = kRunning + 2 + vantrel::ProbePool::kDefaultProbes;
        QTRY_VERIFY_WITH_TIMEOUT(vantrel::TransferEngine::Shared().Running() >= transfers, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(PartFiles(music.Path()), kRunning, kWait);
        QCOMPARE(pages.Downloads().List().Waiting(), size_t{kDownloads - kRunning});
        QVERIFY(fixture.Services().workers.Running() >= size_t{kRunning + 2});

        QElapsedTimer closing;
        closing.start();
        fixture.CloseFrame();
        qInfo("closed with %d downloads running and %d queued in %lld ms", kRunning,
              kDownloads - kRunning, closing.elapsed());
        QVERIFY2(closing.elapsed() < kCloseBoundMs, qPrintable(QString::number(closing.elapsed())));
        QCOMPARE(fixture.Services().workers.Running(), size_t{0});
        // Close keeps the unfinished downloads for the next start: every part file left is one
        // that the kept list names.
        std::set<fs::path> kept;
        for (const vantrel::KeptDownload& download : fixture.Services().keptDownloads.Load())
            kept.insert(download.partPath);
        QCOMPARE(kept.size(), size_t{kDownloads});
        for (const auto& entry : fs::directory_iterator(music.Path()))
            if (entry.path().extension() == ".part") QVERIFY(kept.contains(entry.path()));
    }
};

VANTREL_UI_TEST_MAIN(LoadCloseTest)
#include "load_close_test.moc"
