// Worker notifications reach the frame on the UI thread while the worker waits, and closing
// the frame with many workers still notifying neither hangs nor crashes.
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
    void DownloadSize(const vantrel::TransferRequest&, int64_t) override {}
    void DownloadProgress(const vantrel::TransferRequest& r, int64_t received) override {
        Record(r.strFileName + ":" + std::to_string(received));
    }
    void DownloadRate(const vantrel::TransferRequest&, const std::string&) override {}
    void DownloadTimeLeft(const vantrel::TransferRequest&, const std::string&) override {}
    void DownloadRetrying(const vantrel::TransferRequest&, const std::string&) override {}
    void DownloadDone(const vantrel::TransferRequest&) override {}
    void DownloadDeclined(const vantrel::TransferRequest&) override {}
    void DownloadFinished(const vantrel::TransferRequest&, const std::string&) override {}
    void ProbeFinished(const vantrel::TransferRequest&, const std::string&) override {}
    void ShowMessage(const std::string& text) override { Record(text); }
    bool AskYesNo(const std::string& text) override {
        Record(text);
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

    void aClosedBridgeAnswersAtOnceWithoutTheHandlers() {
        FrameEventsBridge bridge;
        RecordingHandlers handlers;
        bridge.Attach(handlers);
        bridge.Close();
        std::string user;
        std::string password;
        bool answer = true;
        RunOnWorker([&] {
            bridge.ShowMessage("late");
            answer = bridge.AskYesNo("late");
            answer = answer || bridge.AskCredentials({}, user, password);
        });
        bridge.FetchStep();
        QVERIFY(handlers.calls.empty());
        QVERIFY(!answer);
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
