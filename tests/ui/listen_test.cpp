// Listen from the window: a found file plays from the test server into a stand-in sound output
// (the off-screen platform has no sound device) with Space, the results menu and the tool bar;
// the play bar shows the time played and its button stops it; a second Listen stops the first;
// a machine without a sound device says so; closing the window while a song plays ends it.
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QIODevice>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <mutex>

#include "support/mp3_fixture.h"
#include "support/test_http_server.h"
#include "ui/control_ids.h"
#include "ui/desktop/listen_output.h"
#include "ui/pages/listen_player.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/play_bar.h"
#include "ui/widgets/results_table.h"
#include "ui_fixture.h"

using vantrel::test::UiFixture;
using namespace vantrel::ui;

namespace {

constexpr int kWait = 20000;

// What the outputs of a test saw.
struct OutputLog {
    int started = 0;
    int stopped = 0;
    vantrel::PcmFormat format;
};

// A sound device that plays nothing aloud: it reads the sound at the pace a device would.
class NullOutput : public ListenOutput {
public:
    NullOutput(OutputLog& log, bool device) : m_log(log), m_bDevice(device) {
        QObject::connect(&m_pace, &QTimer::timeout, [this] { Pull(); });
    }

    bool Start(const vantrel::PcmFormat& format, QIODevice& source) override {
        if (!m_bDevice) return false;
        ++m_log.started;
        m_log.format = format;
        m_pSource = &source;
        m_nRead = 0;
        m_clock.start();
        m_pace.start(10);
        return true;
    }
    void Stop() override {
        ++m_log.stopped;
        m_pace.stop();
        m_pSource = nullptr;
    }
    qint64 PlayedUs() const override {
        const qint64 bytesPerSecond = m_log.format.BytesPerSecond();
        return bytesPerSecond > 0 ? m_nRead * 1'000'000 / bytesPerSecond : 0;
    }
    void SetVolume(double) override {}

private:
    void Pull() {
        const qint64 due = m_clock.elapsed() * m_log.format.BytesPerSecond() / 1000 - m_nRead;
        if (due <= 0 || m_pSource == nullptr) return;
        QByteArray block(due, '\0');
        m_nRead += std::max<qint64>(0, m_pSource->read(block.data(), due));
    }

    OutputLog& m_log;
    bool m_bDevice;
    QIODevice* m_pSource = nullptr;
    qint64 m_nRead = 0;
    QElapsedTimer m_clock;
    QTimer m_pace;
};

// A song of about 25 seconds at 128 kbit/s; ranges past its end are cut at it.
class SongHost {
public:
    SongHost() {
        const std::string frames = vantrel::test::Mp3Fixture("untagged_cbr128.mp3");
        for (int i = 0; i < 100; ++i) m_song += frames;
        m_server.Server().Get(
            "/.*\\.mp3", [this](const httplib::Request& req, httplib::Response& res) {
                for (auto& [first, last] : const_cast<httplib::Request&>(req).ranges)
                    last = std::min<ssize_t>(last, static_cast<ssize_t>(m_song.size()) - 1);
                res.set_content(m_song, "audio/mpeg");
            });
        m_server.Start();
    }
    std::string Url(const std::string& path) const { return m_server.Url(path); }

private:
    std::string m_song;
    vantrel::test::TestHttpServer m_server;
};

class ListenWindow {
public:
    explicit ListenWindow(bool device = true) {
        m_fixture.Services().listenOutput = std::make_unique<NullOutput>(log, device);
        m_fixture.StartFrame();
    }
    CMainFrame& Frame() { return m_fixture.Frame(); }
    CPagesWnd& Pages() { return Frame().Pages(); }
    ResultsTable& Results() { return Pages().Results(); }
    PlayBar& Bar() { return Pages().ListenBar(); }
    ListenPlayer& Player() { return Pages().Listen(); }
    UiFixture& Fixture() { return m_fixture; }

    void ClickRow(int row) {
        Pages().ShowSearchPage();
        const QModelIndex cell = Results().model()->index(row, 2);
        QTest::mouseClick(Results().viewport(), Qt::LeftButton, {},
                          Results().visualRect(cell).center());
    }
    void RightClickRowAndChoose(int row, int commandId) {
        QTimer::singleShot(0, [commandId] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            for (QAction* action : menu->actions())
                if (action->data().toInt() == commandId)
                    return QTest::mouseClick(menu, Qt::LeftButton, {},
                                             menu->actionGeometry(action).center());
            menu->close();
        });
        const QPoint point = Results().visualRect(Results().model()->index(row, 2)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                Results().viewport()->mapToGlobal(point));
        QApplication::sendEvent(Results().viewport(), &event);
    }
    void ClickToolBar(int commandId) {
        for (QAction* action : Frame().ToolBar().actions())
            if (action->data().toInt() == commandId)
                QTest::mouseClick(Frame().ToolBar().widgetForAction(action), Qt::LeftButton);
    }

    OutputLog log;

private:
    UiFixture m_fixture;
};

}  // namespace

class ListenTest : public QObject {
    Q_OBJECT

private slots:
    // Space on a selected row plays it: the status line says so, the play bar counts the time
    // played against the song's length, and its button stops it.
    void spacePlaysAndThePlayBarStopsIt() {
        SongHost host;
        ListenWindow window;
        window.Frame().Mp3LinkFound(host.Url("/song.mp3"));
        window.ClickRow(0);
        QTest::keyClick(&window.Results(), Qt::Key_Space);
        QCOMPARE(window.Frame().StatusMessage(), QStringLiteral("Listening to song.mp3"));
        QCOMPARE(window.Bar().PlayStop().text(), QStringLiteral("Stop"));
        QTRY_COMPARE_WITH_TIMEOUT(window.log.started, 1, kWait);
        QCOMPARE(window.log.format.rate, 44100L);
        QTRY_VERIFY_WITH_TIMEOUT(
            window.Bar().Time().text().startsWith(QStringLiteral("0:01 / 0:2")), kWait);
        QVERIFY(window.Bar().Position().value() > 0);

        QTest::mouseClick(&window.Bar().PlayStop(), Qt::LeftButton);
        QVERIFY(!window.Player().Playing());
        QCOMPARE(window.log.stopped, 1);
        QCOMPARE(window.Bar().PlayStop().text(), QStringLiteral("Play"));
    }

    // Listen from the results menu, then from the tool bar on another row: the second stops
    // the first, and the bar shows the second song.
    void aSecondListenStopsTheFirst() {
        SongHost host;
        ListenWindow window;
        window.Frame().Mp3LinkFound(host.Url("/one.mp3"));
        window.Frame().Mp3LinkFound(host.Url("/two.mp3"));
        window.ClickRow(0);
        window.RightClickRowAndChoose(0, cmd::kListen);
        QTRY_COMPARE_WITH_TIMEOUT(window.log.started, 1, kWait);
        window.ClickRow(1);
        window.ClickToolBar(cmd::kListen);
        QCOMPARE(window.log.stopped, 1);
        QTRY_COMPARE_WITH_TIMEOUT(window.log.started, 2, kWait);
        QVERIFY(window.Player().Playing());
        QCOMPARE(window.Frame().StatusMessage(), QStringLiteral("Listening to two.mp3"));
        window.Player().Stop();
    }

    // Without a sound device the status line says so and nothing goes on.
    void noSoundDeviceIsSaidAndNothingWaits() {
        SongHost host;
        ListenWindow window(false);
        window.Frame().Mp3LinkFound(host.Url("/song.mp3"));
        window.ClickRow(0);
        QTest::keyClick(&window.Results(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(window.Frame().StatusMessage(),
                                  QStringLiteral("No sound device: Listen cannot play song.mp3."),
                                  kWait);
        QVERIFY(!window.Player().Playing());
        QCOMPARE(window.Bar().PlayStop().text(), QStringLiteral("Play"));
    }

    // A page that is no MP3 is said in the status line.
    void aFileThatIsNoSongIsSaid() {
        vantrel::test::TestHttpServer server;
        server.Server().Get("/page.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(vantrel::test::Mp3Fixture("html_page.mp3"), "audio/mpeg");
        });
        server.Start();
        ListenWindow window;
        window.Frame().Mp3LinkFound(server.Url("/page.mp3"));
        window.ClickRow(0);
        QTest::keyClick(&window.Results(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(window.Frame().StatusMessage(),
                                  QStringLiteral("page.mp3 cannot be played: Not an MP3"), kWait);
        QVERIFY(!window.Player().Playing());
    }

    // Closing the window while a song plays ends it within the close bound.
    void closingTheWindowStopsTheSong() {
        SongHost host;
        ListenWindow window;
        window.Frame().Mp3LinkFound(host.Url("/song.mp3"));
        window.ClickRow(0);
        QTest::keyClick(&window.Results(), Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(window.log.started, 1, kWait);
        QElapsedTimer clock;
        clock.start();
        window.Fixture().CloseFrame();
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!window.Player().Playing());
        QCOMPARE(window.log.stopped, 1);
    }
};

VANTREL_UI_TEST_MAIN(ListenTest)
#include "listen_test.moc"
