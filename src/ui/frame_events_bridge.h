#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "core/events/frame_events.h"
#include "core/transfer/song_info.h"
#include "core/transfer/transfer_request.h"

namespace vantrel::ui {

// What workers hold as their FrameEvents. On the UI thread itself every call runs its handler
// at once. From another thread:
// - The notifications of a transfer, messages and the tasks given to PostToFrame (the search's
//   crawl reports) need no answer: the caller leaves copies of its arguments in one ordered queue
//   and goes on at once, so neither the engine's thread nor a crawl job ever waits for the
//   window. A transfer's status texts, a probe's size and a download's figures (progress, rate,
//   remaining time) and the song a probe read are kept apart, only the latest of each transfer;
//   the ones pending when a notification of the same transfer is queued go just ahead of it, so
//   the window sees a transfer's reports and notifications in the order they were sent. Reports
//   alone are shown at most every kReportsInterval: twenty downloads report thousands of times
//   a second, and waking the window for each would keep its thread busy with them and take the
//   processor from the downloads themselves.
// - Questions asked with AskYesNoThen and AskCredentialsThen return at once too: the question
//   is shown in its turn, and the answer comes on the UI thread.
// - The search's notifications, RunOnFrame and the questions that return the answer run on
//   the UI thread while the caller waits, after everything it queued before.
// Once closed it delivers nothing more: queued calls are dropped, a call that waits returns
// at once with a neutral answer, and an unanswered question gets No, so a worker can never
// block a closing window. It outlives the window and the workers, so a late call never reaches
// a destroyed frame.
class FrameEventsBridge final : public FrameEvents {
public:
    static constexpr std::chrono::milliseconds kReportsInterval{50};

    // Created on the UI thread.
    FrameEventsBridge();
    FrameEventsBridge(const FrameEventsBridge&) = delete;
    FrameEventsBridge& operator=(const FrameEventsBridge&) = delete;

    // The handlers that run on the UI thread; UI thread only. Reopens a closed bridge.
    void Attach(FrameEvents& handlers);
    // Stops delivering, drops what is queued, releases every waiting worker and answers every
    // unanswered question with No (or the cancel); UI thread only.
    void Close();
    [[nodiscard]] bool IsClosed() const;

    void Mp3LinkFound(const std::string& link) override;
    void Mp3FileFound(const FoundFile& file) override;
    void PageCrawled(const std::string& pageUrl, bool foundMp3) override;
    void FetchStep() override;
    void CrawlEnded() override;
    void SearchNote(const std::string& text) override;
    void TransferStatus(const TransferRequest& request, const std::string& text) override;
    void ProbeSize(const TransferRequest& request, int64_t size) override;
    void ProbeSong(const TransferRequest& request, const SongInfo& song) override;
    void DownloadSize(const TransferRequest& request, int64_t size) override;
    void DownloadProgress(const TransferRequest& request, int64_t received) override;
    void DownloadRate(const TransferRequest& request, const std::string& text) override;
    void DownloadTimeLeft(const TransferRequest& request, const std::string& text) override;
    void DownloadRetrying(const TransferRequest& request, const std::string& text) override;
    void DownloadDone(const TransferRequest& request) override;
    void DownloadAlreadyComplete(const TransferRequest& request) override;
    void DownloadDeclined(const TransferRequest& request) override;
    void DownloadFinished(const TransferRequest& request, const std::string& errorText) override;
    void ProbeFinished(const TransferRequest& request, const std::string& errorText) override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    bool AskCredentials(const TransferRequest& request, std::string& user,
                        std::string& password) override;
    void AskYesNoThen(const std::string& text, std::function<void(bool)> answer) override;
    void AskCredentialsThen(const TransferRequest& request, std::string user, std::string password,
                            CredentialsAnswer answer) override;
    void RunOnFrame(const std::function<void()>& task) override;
    void PostToFrame(std::function<void()> task) override;

private:
    struct PendingCall;
    struct Question;

    // The latest reports of one transfer that need no answer, not yet shown.
    struct Reports {
        TransferRequest request;
        std::optional<std::string> status;
        std::optional<int64_t> probeSize;
        std::optional<SongInfo> probeSong;
        std::optional<int64_t> received;
        std::optional<std::string> rate;
        std::optional<std::string> timeLeft;

        // Takes the reports set in `newer`, leaving the replaced ones there: nothing is
        // allocated or freed, so it may run under the lock.
        void Take(Reports& newer);
    };
    // A transfer: a download by its transfer id; a probe, which has none, by its row and URL.
    using TransferKey = std::tuple<uint64_t, int32_t, std::string>;
    using ReportsByTransfer = std::map<TransferKey, Reports>;
    using Notification = std::function<void(FrameEvents&)>;
    // A call in the queue, with the reports that were pending for it when it was queued.
    struct Queued {
        ReportsByTransfer reportsBefore;
        Notification notify;
    };

    template <typename Handler>
    bool Deliver(Handler&& handler, bool whenClosed = false);
    // Runs `notify` at once on the UI thread; from another thread queues it and returns.
    // With a transfer, that transfer's pending reports go just ahead of it; without one,
    // every pending report does.
    void Notify(const std::optional<TransferKey>& transfer, Notification notify);
    // Moves the one call in `entry` to the end of the queue; true when a drain must be posted.
    // Under the lock, with the bridge open.
    bool EnqueueLocked(std::list<Queued>& entry, const std::optional<TransferKey>& transfer);
    void PostDrain();
    // Starts the wait before the pending reports are shown; from any thread.
    void PostReportsDrain();
    // Runs the calls queued when it started, in order, then shows the pending reports once
    // nothing is left in the queue ahead of them.
    void Drain();
    static void Show(const ReportsByTransfer& reports, FrameEvents& handlers);
    // Keeps a report for the next showing; returns at once.
    void Post(const TransferRequest& request, const std::function<void(Reports&)>& update);
    // Shows a question in its turn (at once on the UI thread); `decline` answers it when the
    // bridge closes first.
    void Ask(std::function<std::function<void()>(FrameEvents&)> ask, std::function<void()> decline);
    void RunQuestion(const std::shared_ptr<Question>& question, FrameEvents& handlers);
    [[nodiscard]] bool OnUiThread() const;
    [[nodiscard]] static TransferKey KeyOf(const TransferRequest& request);

    QObject m_context;  // queued calls run in its thread, the UI thread
    QTimer m_reportsDue;  // UI thread only: when the pending reports are shown
    // The UI thread takes it too, so nothing allocates or frees memory while holding it: a
    // lowered worker that waited on the allocator, or was put aside by the scheduler, while it
    // held the lock would stall the window. Entries are made outside and moved in.
    mutable std::mutex m_mutex;
    // The calls whose workers wait; each has its own wake-up, so a handled call wakes only its
    // own worker, not every worker that waits.
    std::list<PendingCall*> m_pending;
    std::list<Queued> m_queue;
    // The reports not shown yet, each sent after every queued call of its transfer.
    ReportsByTransfer m_reports;
    // The questions not answered yet, queued or on screen.
    std::list<std::shared_ptr<Question>> m_questions;
    // A drain is posted and has not started: a call queued meanwhile needs no other.
    bool m_bDrainQueued = false;
    // The pending reports wait for m_reportsDue: a report kept meanwhile needs no other wait.
    bool m_bReportsWait = false;
    bool m_bClosed = true;
    FrameEvents* m_pHandlers = nullptr;  // used on the UI thread only
};

}  // namespace vantrel::ui
