// Worker notifications reach the frame on the UI thread: a search's while its worker waits, a
// transfer's queued in order while the worker goes on; questions can be answered later; and
// closing the frame with many workers still notifying neither hangs nor crashes.
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <latch>
#include <thread>

#include "ui/frame_events_bridge.h"
#include "ui/pages_wnd.h"
#include "ui_fixture.h"

using vantrel::test::UiFixture;
using namespace vantrel::ui;

namespace {

// Records on which thread each notification ran and what it was given.
class RecordingHandlers : public vantrel::FrameEvents {
public:
    void Mp3LinkFound(const std::string& link) override { Record(link); }
    void PageCrawled(const std::string& pageUrl, bool) override { Record(pageUrl); }
    void FetchStep() override { Record("step"); }
    void CrawlEnded() override { Record("ended"); }
    void TransferStatus(const vantrel::TransferRequest& r, const std::string& text) override {
        Record(r.strFileName + ":" + text);
    }
    void ProbeSize(const vantrel::TransferRequest&, int64_t) override {}
    void DownloadSize(const vantrel::TransferRequest& r, int64_t size) override {
        Record(r.strFileName + ":size " + std::to_string(size));
    }
    void DownloadProgress(const vantrel::TransferRequest& r, int64_t received) override {
        Record(r.strFileName + ":" + std::to_string(received));
    }
    void DownloadRate(const vantrel::TransferRequest&, const std::string&) override {}
    void DownloadTimeLeft(const vantrel::TransferRequest&, const std::string&) override {}
    void DownloadRetrying(const vantrel::TransferRequest& r, const std::string& text) override {
        Record(r.strFileName + ":" + text);
    }
    void DownloadDone(const vantrel::TransferRequest& r) override {
        Record(r.strFileName + ":done");
    }
    void DownloadDeclined(const vantrel::TransferRequest&) override {}
    void DownloadFinished(const vantrel::TransferRequest& r, const std::string& error) override {
        Record(r.strFileName + ":finished" + error);
    }
    void ProbeFinished(const vantrel::TransferRequest&, const std::string&) override {}
    void ShowMessage(const std::string& text) override { Record(text); }
    bool AskYesNo(const std::string& text) override {
        Record(text);
        if (whileAsking) whileAsking();  // as the close sequence may run in the box's event loop
        return true;
    }
    bool AskCredentials(const vantrel::TransferRequest&, std::string& user,
                        std::string& password) override {
        user = "user";
        password = "secret";
        return true;
    }

    std::vector<std::string> calls;
    bool bAllOnUiThread = true;
    std::function<void()> whileAsking;

private:
    void Record(const std::string& what) {
        bAllOnUiThread = bAllOnUiThread && QThread::currentThread() == qApp->thread();
        calls.push_back(what);
    }
};

// Runs `work` on a thread while the UI thread keeps handling events; returns once it ended.
void RunOnWorker(const std::function<void()>& work) {
    std::atomic<bool> done = false;
    std::jthread worker([&] {
        work();
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 20000);
}

// Runs `work` on a thread while the UI thread handles no event: true when it ended in time,
// which it can only do if it never waits for the UI thread. Otherwise closing the bridge lets
// it go.
bool RunWithoutTheUi(FrameEventsBridge& bridge, const std::function<void()>& work) {
    std::atomic<bool> done = false;
    std::jthread worker([&] {
        work();
        done = true;
    });
    QDeadlineTimer deadline(20000);
    while (!done && !deadline.hasExpired()) std::this_thread::yield();
    if (!done) bridge.Close();
    return done;
}

// The answers a question got, and whether each came on the UI thread.
struct Answers {
    std::atomic<int> count = 0;
    std::atomic<bool> bLast = true;
    std::atomic<bool> bOnUiThread = true;

    std::function<void(bool)> Taker() {
        return [this](bool yes) {
            bOnUiThread = bOnUiThread && QThread::currentThread() == qApp->thread();
            bLast = yes;
            ++count;
        };
    }
};

}  // namespace

class CloseTest : public QObject {
    Q_OBJECT

private slots:
    void notificationsRunOnTheUiThreadWithTheWorkersArguments() {
        FrameEventsBridge bridge;
        RecordingHandlers handlers;
        bridge.Attach(handlers);
        bool answer = false;
        std::string user;
        std::string password;
        std::latch reported(1);
        std::atomic<bool> done = false;
        std::jthread worker([&] {
            const vantrel::TransferRequest request{3, 0, 3, "http://h/a.mp3", "a.mp3"};
            bridge.TransferStatus(request, "Connecting");
            bridge.DownloadProgress(request, 256);
            bridge.DownloadProgress(request, 512);
            bridge.TransferStatus(request, "Avaliable");
            reported.count_down();
            const std::string link = "http://h/b.mp3";
            bridge.Mp3LinkFound(link);
            bridge.FetchStep();
            answer = bridge.AskYesNo("Replace?");
            (void)bridge.AskCredentials(request, user, password);
            done = true;
        });
        reported.wait();  // the UI thread handles no event meanwhile: the reports wait together
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 20000);
        QVERIFY(handlers.bAllOnUiThread);
        // The reports that need no answer arrive, the latest of each kind, before the next call
        // the worker waits for.
        QCOMPARE(handlers.calls, (std::vector<std::string>{"a.mp3:Avaliable", "a.mp3:512",
                                                           "http://h/b.mp3", "step", "Replace?"}));
        QVERIFY(answer);
        QCOMPARE(user, std::string("user"));
        QCOMPARE(password, std::string("secret"));

        // Called on the UI thread itself, a notification runs at once.
        bridge.CrawlEnded();
        QCOMPARE(handlers.calls.back(), std::string("ended"));
    }

    void transferNotificationsQueueInOrderWithTheLatestReportsBetween() {
        FrameEventsBridge bridge;
        RecordingHandlers handlers;
        bridge.Attach(handlers);
        QVERIFY(RunWithoutTheUi(bridge, [&] {
            const vantrel::TransferRequest request{3, 0, 3, "http://h/a.mp3", "a.mp3"};
            bridge.DownloadSize(request, 1000);
            bridge.DownloadProgress(request, 10);
            bridge.DownloadRetrying(request, std::string("retry"));
            bridge.DownloadProgress(request, 20);
            bridge.DownloadProgress(request, 30);
            bridge.DownloadDone(request);
            bridge.DownloadFinished(request, std::string());
            bridge.ShowMessage(std::string("message"));
        }));
        QVERIFY(handlers.calls.empty());
        // The worker and its arguments are gone: the handlers get copies.
        const std::vector<std::string> expected{"a.mp3:size 1000", "a.mp3:10",   "a.mp3:retry",
                                                "a.mp3:30",        "a.mp3:done", "a.mp3:finished",
                                                "message"};
        QTRY_COMPARE_WITH_TIMEOUT(handlers.calls.size(), expected.size(), 20000);
        QCOMPARE(handlers.calls, expected);
        QVERIFY(handlers.bAllOnUiThread);
    }

    // A worker that reports all the time wakes the window only every kReportsInterval, and the
    // last report is the one left on show.
    void reportsAloneAreShownAtMostEveryInterval() {
        FrameEventsBridge bridge;
        RecordingHandlers handlers;
        bridge.Attach(handlers);
        constexpr auto kReporting = std::chrono::milliseconds(300);
        int64_t last = 0;
        RunOnWorker([&] {
            const vantrel::TransferRequest request{3, 0, 3, "http://h/a.mp3", "a.mp3"};
            const auto end = std::chrono::steady_clock::now() + kReporting;
            while (std::chrono::steady_clock::now() < end) bridge.DownloadProgress(request, ++last);
        });
        const std::string lastShown = "a.mp3:" + std::to_string(last);
        QTRY_VERIFY_WITH_TIMEOUT(!handlers.calls.empty() && handlers.calls.back() == lastShown,
                                 20000);
        const auto most = kReporting / FrameEventsBridge::kReportsInterval + 2;
        QVERIFY2(static_cast<int64_t>(handlers.calls.size()) <= most,
                 qPrintable(QString::number(handlers.calls.size()) + " showings"));
        QVERIFY(last > most * 10);
    }

    void questionsFromAWorkerAreAnsweredLaterOnTheUiThread() {
        FrameEventsBridge bridge;
        RecordingHandlers handlers;
        bridge.Attach(handlers);
        Answers replace;
        std::atomic<bool> bGiven = false;
        std::string user;
        std::string password;
        QVERIFY(RunWithoutTheUi(bridge, [&] {
            bridge.AskYesNoThen("Replace?", replace.Taker());
            bridge.AskCredentialsThen(
                {}, "", "", [&](bool given, const std::string& u, const std::string& p) {
                    bGiven = given && QThread::currentThread() == qApp->thread();
                    user = u;
                    password = p;
                });
        }));
        QCOMPARE(replace.count.load(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(bGiven, 20000);
        QCOMPARE(replace.count.load(), 1);
        QVERIFY(replace.bLast && replace.bOnUiThread);
        QCOMPARE(user, std::string("user"));
        QCOMPARE(password, std::string("secret"));
    }

    // A question still queued, or on screen, when the bridge closes gets No once, from the
    // close, and nothing queued reaches the handlers afterwards.
    void closingAnswersPendingQuestionsWithNoOnce() {
        FrameEventsBridge bridge;
        RecordingHandlers handlers;
        bridge.Attach(handlers);
        Answers queued;
        QVERIFY(RunWithoutTheUi(bridge, [&] {
            const vantrel::TransferRequest request{3, 0, 3, "http://h/a.mp3", "a.mp3"};
            bridge.DownloadProgress(request, 10);
            bridge.AskYesNoThen("Replace?", queued.Taker());
            bridge.DownloadFinished(request, std::string());
        }));
        bridge.Close();
        QCOMPARE(queued.count.load(), 1);
        QVERIFY(!queued.bLast && queued.bOnUiThread);
        QCoreApplication::processEvents();
        QVERIFY(handlers.calls.empty());
        QCOMPARE(queued.count.load(), 1);

        bridge.Attach(handlers);
        Answers onScreen;
        handlers.whileAsking = [&] {
            bridge.Close();
            QCOMPARE(onScreen.count.load(), 1);
        };
        QVERIFY(
            RunWithoutTheUi(bridge, [&] { bridge.AskYesNoThen("Replace?", onScreen.Taker()); }));
        QTRY_COMPARE_WITH_TIMEOUT(handlers.calls.size(), size_t{1}, 20000);
        QCoreApplication::processEvents();
        QCOMPARE(onScreen.count.load(), 1);
        QVERIFY(!onScreen.bLast);
    }

    void aClosedBridgeAnswersAtOnceWithoutTheHandlers() {
        FrameEventsBridge bridge;
        RecordingHandlers handlers;
        bridge.Attach(handlers);
        bridge.Close();
        std::string user;
        std::string password;
        bool answer = true;
        Answers late;
        bool bAnsweredAtOnce = false;
        RunOnWorker([&] {
            bridge.ShowMessage("late");
            answer = bridge.AskYesNo("late");
            answer = answer || bridge.AskCredentials({}, user, password);
            bridge.AskYesNoThen("late", late.Taker());
            bAnsweredAtOnce = late.count == 1;
        });
        bridge.FetchStep();
        QVERIFY(handlers.calls.empty());
        QVERIFY(!answer);
        QVERIFY(bAnsweredAtOnce && !late.bLast);
    }

    void closingReleasesAWorkerThatWaitsForTheUi() {
        FrameEventsBridge bridge;
        RecordingHandlers handlers;
        bridge.Attach(handlers);
        std::atomic<bool> calling = false;
        std::atomic<bool> returned = false;
        std::jthread worker([&] {
            calling = true;
            bridge.FetchStep();
            returned = true;
        });
        // The UI thread handles no events here, so the call can only end by the close.
        while (!calling) std::this_thread::yield();
        bridge.Close();
        worker.join();
        QVERIFY(returned);
        QCoreApplication::processEvents();
        QVERIFY(handlers.calls.empty());
    }

    void closingWithFiftyNotifyingWorkersIsPromptAndClean() {
        UiFixture fixture;
        fixture.StartFrame();
        vantrel::ui::AppServices& services = fixture.Services();
        constexpr int kWorkers = 50;
        std::atomic<int> started = 0;
        std::atomic<long> delivered = 0;
        for (int i = 0; i < kWorkers; ++i) {
            const auto id = services.workers.Start([&, i](std::stop_token stop) {
                ++started;
                const vantrel::TransferRequest request{i, i, 3, "http://h/f.mp3", "f.mp3"};
                // Notifies without pause and without looking at the stop request between some
                // calls, as a worker in the middle of a page does.
                while (!stop.stop_requested()) {
                    services.events.FetchStep();
                    services.events.TransferStatus(request, "Retrieving the file");
                    services.events.DownloadProgress(request, 1024);
                    services.events.ProbeSize(request, 4096);
                    ++delivered;
                }
                services.events.PageCrawled("http://h/page", true);
            });
            QVERIFY(id.has_value());
        }
        QTRY_VERIFY_WITH_TIMEOUT(started == kWorkers && delivered > 500, 20000);

        QElapsedTimer timer;
        timer.start();
        fixture.CloseFrame();
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(services.workers.Running(), size_t{0});
        QVERIFY(services.events.IsClosed());
        QVERIFY(!services.workers.Start([](std::stop_token) {}).has_value());
    }
};

VANTREL_UI_TEST_MAIN(CloseTest)
#include "close_test.moc"
