// The download page as a download manager: downloads beyond the limit wait as queued rows and
// start in order as others end, the speed limit set in Options holds end to end, and a
// finished row stays, opening its file and folder through stand-ins for xdg-open and the bus.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "core/settings/settings_store.h"
#include "support/paced_file.h"
#include "support/request_gauge.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/dialogs/options_dlg.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/desktop/notifier.h"
#include "ui/pages/download_page.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/downloads_view.h"
#include "ui/widgets/results_table.h"
#include "ui_fixture.h"

using vantrel::test::CellText;
using vantrel::test::CellTip;
using vantrel::test::Pattern;
using vantrel::test::RequestGauge;
using vantrel::test::RowCount;
using vantrel::test::UiFixture;
using vantrel::test::Valve;
using vantrel::test::WhenModal;
using namespace vantrel::ui;
namespace fs = std::filesystem;

namespace {

using Page = CPagesWnd::Page;
constexpr int kWait = 20000;
constexpr int64_t kSmall = 300'000;
constexpr int64_t kBig = 2 * 1024 * 1024;
constexpr int kTimeLeftColumn = 4;

// The file host: /held/<name> lets each file out only once the test opens its own valve and
// counts the answers under way, leaving the count before the last piece goes out, so a
// download the window sees end has left it; /files/ answers at once.
class FileHost {
public:
    explicit FileHost(const std::vector<std::string>& held) {
        for (const std::string& name : held) m_valves[name] = std::make_unique<Valve>();
        auto& server = m_server.Server();
        server.Get("/held/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
            // A probe's one-byte request is answered at once and not counted.
            if (req.has_header("Range")) return res.set_content(Pattern(0, kSmall), "audio/mpeg");
            const auto it = m_valves.find(req.matches[1]);
            if (it == m_valves.end()) return void(res.status = 404);
            Serve(res, *it->second, req.matches[1]);
        });
        server.Get("/files/small/.*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Pattern(0, kSmall), "audio/mpeg");
        });
        server.Get("/files/big/.*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Pattern(0, kBig), "audio/mpeg");
        });
        m_server.Start();
    }
    ~FileHost() {
        for (auto& [name, valve] : m_valves) valve->Open();
    }

    std::string Url(const std::string& path) const { return m_server.Url(path); }
    void Open(const std::string& name) { m_valves.at(name)->Open(); }

    RequestGauge gauge;

private:
    void Serve(httplib::Response& res, Valve& valve, const std::string& name) {
        gauge.Enter(name);
        auto left = std::make_shared<bool>(false);
        const auto leave = [this, left] {
            if (!std::exchange(*left, true)) gauge.Leave();
        };
        res.set_content_provider(
            kSmall, "audio/mpeg",
            [&valve, leave](size_t offset, size_t rest, httplib::DataSink& sink) {
                const auto at = static_cast<int64_t>(offset);
                const int64_t size =
                    std::min<int64_t>({valve.WaitPast(at), static_cast<int64_t>(rest), 64 * 1024});
                if (size == static_cast<int64_t>(rest)) leave();
                const std::string piece = Pattern(at, static_cast<size_t>(size));
                return sink.write(piece.data(), piece.size());
            },
            [leave](bool) { leave(); });
    }

    std::map<std::string, std::unique_ptr<Valve>> m_valves;
    vantrel::test::TestHttpServer m_server;
};

// Clicks the entry of the context menu that is about to open.
void ChooseInNextMenu(int commandId) {
    QTimer::singleShot(0, [commandId] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (QAction* action : menu->actions())
            if (action->data().toInt() == commandId && action->isEnabled())
                return QTest::mouseClick(menu, Qt::LeftButton, {},
                                         menu->actionGeometry(action).center());
        menu->close();
    });
}

// Notes the notices and their buttons instead of showing them.
class RecordingNotifier : public Notifier {
public:
    void Notify(const QString& title, const QString& text) override {
        texts << title + QStringLiteral(": ") + text;
    }
    void NotifyWithActions(const QString& title, const QString& text,
                           std::vector<NoticeAction> given) override {
        Notify(title, text);
        actions = std::move(given);
    }
    QStringList texts;
    std::vector<NoticeAction> actions;
};

// A frame with its music folder in a temporary folder and the download limits given.
class ManagerWindow {
public:
    explicit ManagerWindow(int maxDownloads) {
        fs::create_directories(MusicDir());
        vantrel::Settings settings = vantrel::Settings::Defaults(m_fixture.Services().folder);
        settings.m_strMusicDir = MusicDir().string() + "/";
        settings.m_bPlaySound = false;
        settings.m_nMaxDownloads = maxDownloads;
        vantrel::SettingsStore(m_fixture.Services().registry).SaveSettings(settings);
        m_fixture.StartFrame();
    }

    fs::path MusicDir() const { return m_music.Path(); }
    UiFixture& Fixture() { return m_fixture; }
    CMainFrame& Frame() { return m_fixture.Frame(); }
    CPagesWnd& Pages() { return Frame().Pages(); }
    ResultsTable& Results() { return Pages().Results(); }
    DownloadsView& Downloads() { return Pages().DownloadRows(); }
    const vantrel::DownloadList& Queue() { return Pages().Downloads().List(); }

    // Lists the found file and downloads it with the tool bar's Download File.
    void Download(const std::string& url) {
        const int row = Results().rowCount();
        Frame().Mp3LinkFound(url);
        Pages().ShowSearchPage();
        ClickRow(Results(), row);
        Frame().OnCommand(cmd::kDownloadFile);
        Pages().ShowDownloadPage();
    }
    void ClickRow(QTableView& list, int row) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowPoint(list, row));
    }
    void RightClickRow(int row, int commandId) {
        ChooseInNextMenu(commandId);
        const QPoint point = RowPoint(Downloads(), row);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                Downloads().viewport()->mapToGlobal(point));
        QApplication::sendEvent(Downloads().viewport(), &event);
    }
    QString State(int row) { return CellText(Downloads(), row, kTimeLeftColumn); }
    bool IsDone(int row) { return State(row).startsWith(QStringLiteral("Done ")); }
    QStringList Names() {
        QStringList names;
        for (int row = 0; row < RowCount(Downloads()); ++row)
            names << CellText(Downloads(), row, 0);
        return names;
    }
    std::string Content(const std::string& name) const {
        std::ifstream in(MusicDir() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    static QPoint RowPoint(QTableView& list, int row) {
        list.scrollTo(list.model()->index(row, 2));
        return list.visualRect(list.model()->index(row, 2)).center();
    }

    vantrel::test::TempDir m_music;
    UiFixture m_fixture;
};

QString Joined(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& name : names) list << QString::fromStdString(name);
    return list.join(QLatin1Char(' '));
}

// The first two downloads start together, so they may reach the server in either order; every
// later one starts alone, when one before it ends.
std::vector<std::string> InOrderAfterTheFirstTwo(std::vector<std::string> arrivals) {
    if (arrivals.size() >= 2) std::sort(arrivals.begin(), arrivals.begin() + 2);
    return arrivals;
}

std::vector<std::string> Held(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("q" + std::to_string(i) + ".mp3");
    return names;
}

}  // namespace

class DownloadManagerTest : public QObject {
    Q_OBJECT

private slots:
    // Six downloads with a limit of two: two at the server, four queued; Ctrl+Up moves a
    // waiting row ahead, Cancel holds one, and each end starts the next waiting one in the
    // list's order, never more than two at once.
    void queueRunsTheLimitAtOnceAndStartsTheRestInOrder() {
        const std::vector<std::string> names = Held(6);
        FileHost host(names);
        ManagerWindow window(2);
        for (const std::string& name : names) window.Download(host.Url("/held/" + name));
        QTRY_COMPARE_WITH_TIMEOUT(host.gauge.Current(), 2, kWait);
        const QString queued = QStringLiteral("Queued");
        for (int row = 0; row < 6; ++row) QCOMPARE(window.State(row) == queued, row >= 2);
        QCOMPARE(window.Queue().Waiting(), size_t{4});

        DownloadsView& list = window.Downloads();
        window.ClickRow(list, 5);
        QTest::keyClick(&list, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(list.SelectedRow(), 4);
        window.ClickRow(list, 2);
        window.Frame().OnCommand(cmd::kCancelDownload);
        QCOMPARE(window.State(2), QStringLiteral("Paused before it started"));
        QCOMPARE(window.Names(),
                 (QStringList{"q0.mp3", "q1.mp3", "q2.mp3", "q3.mp3", "q5.mp3", "q4.mp3"}));

        std::vector<std::string> arrivals = {"q0.mp3", "q1.mp3"};
        const std::pair<std::string, std::string> steps[] = {
            {"q0.mp3", "q3.mp3"}, {"q1.mp3", "q5.mp3"}, {"q3.mp3", "q4.mp3"}, {"q5.mp3", ""}};
        for (const auto& [ended, next] : steps) {
            host.Open(ended);
            if (!next.empty()) arrivals.push_back(next);
            QTRY_VERIFY2_WITH_TIMEOUT(InOrderAfterTheFirstTwo(host.gauge.Arrivals()) == arrivals,
                                      qPrintable(Joined(host.gauge.Arrivals())), kWait);
        }
        host.Open("q4.mp3");
        for (int row : {0, 1, 3, 4, 5}) QTRY_VERIFY_WITH_TIMEOUT(window.IsDone(row), kWait);
        QCOMPARE(window.State(2), QStringLiteral("Paused before it started"));
        QCOMPARE(host.gauge.Peak(), 2);

        // Enter on the held row puts it back in the queue, where it starts at once.
        host.Open("q2.mp3");
        window.ClickRow(list, 2);
        QTest::keyClick(&list, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(window.IsDone(2), kWait);
        QVERIFY(window.Content("q2.mp3") == Pattern(0, kSmall));
    }

    // Queued and held rows are kept with the running one when the window closes, and the next
    // start shows all of them paused in the same order; Resume All puts them through the queue.
    void queuedRowsComeBackPausedAfterARestart() {
        const std::vector<std::string> names = Held(3);
        FileHost host(names);
        ManagerWindow window(1);
        for (const std::string& name : names) window.Download(host.Url("/held/" + name));
        QTRY_COMPARE_WITH_TIMEOUT(host.gauge.Current(), 1, kWait);
        window.ClickRow(window.Downloads(), 2);
        window.Frame().OnCommand(cmd::kCancelDownload);
        window.Fixture().CloseFrame();
        window.Fixture().RestartFrame();
        QCOMPARE(window.Names(), (QStringList{"q0.mp3", "q1.mp3", "q2.mp3"}));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(CellText(window.Downloads(), row, 4), QStringLiteral("Paused"));
        for (const std::string& name : names) host.Open(name);
        window.RightClickRow(0, cmd::kResumeAll);
        QCOMPARE(window.Queue().Running(), size_t{1});
        for (int row = 0; row < 3; ++row) QTRY_VERIFY_WITH_TIMEOUT(window.IsDone(row), kWait);
        QVERIFY(window.Content("q2.mp3") == Pattern(0, kSmall));
    }

    // A speed limit of 200 KB/s set in Options applies at once and holds within 15 % over a
    // 2 MiB file from a fast local server; the status bar and the title show the rate while
    // it runs, and the limits are stored at close.
    void speedLimitFromOptionsHoldsEndToEnd() {
        FileHost host({});
        ManagerWindow window(4);
        WhenModal<COptionsDlg>([](COptionsDlg& dialog) {
            for (const auto& [id, text] :
                 {std::pair{dlg::kSpeedLimit, "200"}, std::pair{dlg::kMaxDownloads, "3"}}) {
                auto* box = qobject_cast<QSpinBox*>(FindControl(dialog, id));
                QVERIFY(box != nullptr);
                box->selectAll();
                QTest::keyClicks(box, text);
            }
            QTest::mouseClick(qobject_cast<QAbstractButton*>(FindControl(dialog, dlg::kOk)),
                              Qt::LeftButton);
        });
        window.Frame().OnCommand(cmd::kOptions);
        QCOMPARE(window.Queue().MaxRunning(), 3);
        QCOMPARE(window.Fixture().Services().speedLimit.BytesPerSecond(), 200 * 1024);

        QElapsedTimer clock;
        clock.start();
        window.Download(host.Url("/files/big/limited.mp3"));
        QTRY_VERIFY_WITH_TIMEOUT(
            window.Frame().DownloadStatus().startsWith(QStringLiteral("1 downloading, 0 queued: ")),
            kWait);
        const QString rate = window.Frame().DownloadStatus().section(QStringLiteral(": "), 1);
        QVERIFY2(window.Frame().windowTitle().startsWith(rate + QStringLiteral(" - Vantrel")),
                 qPrintable(window.Frame().windowTitle()));
        QTRY_VERIFY_WITH_TIMEOUT(window.IsDone(0), 3 * kWait);
        const double expected = 1000.0 * kBig / (200 * 1024);
        const auto took = static_cast<double>(clock.elapsed());
        qInfo("2 MiB at 200 KB/s took %.0f ms (%.0f ms expected)", took, expected);
        QVERIFY2(took > 0.85 * expected && took < 1.15 * expected,
                 qPrintable(QStringLiteral("%1 ms for %2 ms").arg(took).arg(expected)));
        QVERIFY(window.Content("limited.mp3") == Pattern(0, kBig));
        QTRY_VERIFY_WITH_TIMEOUT(window.Frame().DownloadStatus().isEmpty(), kWait);
        QCOMPARE(window.Frame().windowTitle(), QStringLiteral("Vantrel"));

        window.Fixture().CloseFrame();
        vantrel::Settings stored = vantrel::Settings::Defaults(window.Fixture().Services().folder);
        vantrel::SettingsStore(window.Fixture().Services().registry).LoadSettings(stored);
        QCOMPARE(stored.m_nSpeedLimit, 200);
        QCOMPARE(stored.m_nMaxDownloads, 3);
    }

    // A finished download stays as a Done row with its size, average rate and time; its notice
    // offers Open and Open Folder; double-click and Enter open the file with xdg-open, Open
    // Folder asks the file manager on the bus to show it, or opens the folder with xdg-open
    // when the bus has no file manager; Clear Finished removes the row and keeps the file.
    void finishedRowStaysAndOpensItsFileAndFolder() {
        FileHost host({});
        ManagerWindow window(4);
        QList<QStringList> launched;
        QList<QStringList> shown;
        bool busAnswers = true;
        window.Fixture().Services().files = FileManager(
            [&launched](const QString& program, const QStringList& arguments) {
                launched << (QStringList{program} + arguments);
                return true;
            },
            [&shown, &busAnswers](const QStringList& uris) {
                shown << uris;
                return busAnswers;
            });
        auto notices = std::make_unique<RecordingNotifier>();
        RecordingNotifier& notifier = *notices;
        window.Fixture().Services().notifier = std::move(notices);
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));

        window.Download(host.Url("/files/small/song.mp3"));
        QTRY_VERIFY_WITH_TIMEOUT(window.IsDone(0), kWait);
        DownloadsView& list = window.Downloads();
        QCOMPARE(CellText(list, 0, 1), QStringLiteral("293.0 KB"));
        QCOMPARE(CellText(list, 0, 2), QStringLiteral("293.0 KB"));
        QCOMPARE(CellText(list, 0, 3), QStringLiteral("100%"));
        QVERIFY(CellText(list, 0, 5).endsWith(QStringLiteral("B/Sec")));
        const QString path = QString::fromStdString((window.MusicDir() / "song.mp3").string());
        const QString file = QUrl::fromLocalFile(path).toString();
        const QString folder = QString::fromStdString(window.MusicDir().string());
        QCOMPARE(CellTip(list, 0), path);
        QCOMPARE(notifier.texts,
                 QStringList{QStringLiteral("Vantrel: Download finished: song.mp3")});
        QCOMPARE(notifier.actions.size(), size_t{2});
        QCOMPARE(notifier.actions[0].text, QStringLiteral("Open"));
        QCOMPARE(notifier.actions[1].text, QStringLiteral("Open Folder"));
        notifier.actions[0].run();
        notifier.actions[1].run();
        QCOMPARE(launched, QList<QStringList>{(QStringList{"xdg-open", path})});
        QCOMPARE(shown, QList<QStringList>{QStringList{file}});

        elsewhere.hide();
        window.Frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window.Frame()));
        const QPoint point = list.visualRect(list.model()->index(0, 2)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point);
        QMouseEvent twice(QEvent::MouseButtonDblClick, point, list.viewport()->mapToGlobal(point),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &twice);
        QCOMPARE(launched.size(), 2);
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(launched.size(), 3);
        QCOMPARE(launched[2], (QStringList{"xdg-open", path}));

        busAnswers = false;
        window.RightClickRow(0, cmd::kOpenFolder);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(launched.last(), (QStringList{"xdg-open", folder}));

        window.RightClickRow(0, cmd::kClearFinished);
        QCOMPARE(RowCount(list), 0);
        QVERIFY(window.Content("song.mp3") == Pattern(0, kSmall));
    }
};

VANTREL_UI_TEST_MAIN(DownloadManagerTest)
#include "download_manager_test.moc"
