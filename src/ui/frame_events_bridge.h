#pragma once

#include <QObject>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "core/events/frame_events.h"

namespace vantrel::ui {

// What workers hold as their FrameEvents: it runs each notification's handler on the UI
// thread while the calling worker waits (a direct call on the UI thread itself). A transfer's
// status texts, a probe's size and a download's figures (progress, rate, remaining time) need
// no answer: the worker leaves copies and goes on at once, and the UI thread takes the latest
// of every transfer in one go, before any later call of the same worker. Once closed
// it delivers nothing more: a call made after that, or still waiting for the UI thread,
// returns at once with a neutral answer, so a worker can never block a closing window.
// It outlives the window and the workers, so a late call never reaches a destroyed frame.
class FrameEventsBridge final : public FrameEvents {
public:
    // Created on the UI thread.
    FrameEventsBridge() = default;
    FrameEventsBridge(const FrameEventsBridge&) = delete;
    FrameEventsBridge& operator=(const FrameEventsBridge&) = delete;

    // The handlers that run on the UI thread; UI thread only. Reopens a closed bridge.
    void Attach(FrameEvents& handlers);
    // Stops delivering and releases every waiting worker; UI thread only.
    void Close();
    [[nodiscard]] bool IsClosed() const;

    void Mp3LinkFound(const std::string& link) override;
    void Mp3FileFound(const std::string& link, int64_t size) override;
    void PageCrawled(const std::string& pageUrl, bool foundMp3) override;
    void FetchStep() override;
    void CrawlEnded() override;
    void SearchNote(const std::string& text) override;
    void TransferStatus(const TransferRequest& request, const std::string& text) override;
    void ProbeSize(const TransferRequest& request, int64_t size) override;
    void DownloadSize(const TransferRequest& request, int64_t size) override;
    void DownloadProgress(const TransferRequest& request, int64_t received) override;
    void DownloadRate(const TransferRequest& request, const std::string& text) override;
    void DownloadTimeLeft(const TransferRequest& request, const std::string& text) override;
    void DownloadRetrying(const TransferRequest& request, const std::string& text) override;
    void DownloadDone(const TransferRequest& request) override;
    void DownloadDeclined(const TransferRequest& request) override;
    void DownloadFinished(const TransferRequest& request, const std::string& errorText) override;
    void ProbeFinished(const TransferRequest& request, const std::string& errorText) override;
    void ShowMessage(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    bool AskCredentials(const TransferRequest& request, std::string& user,
                        std::string& password) override;
    void RunOnFrame(const std::function<void()>& task) override;

private:
    struct PendingCall;

    template <typename Handler>
    bool Deliver(Handler&& handler, bool whenClosed = false);
    // The latest reports of one transfer that need no answer, not yet shown.
    struct Reports {
        TransferRequest request;
        std::optional<std::string> status;
        std::optional<int64_t> probeSize;
        std::optional<int64_t> received;
        std::optional<std::string> rate;
        std::optional<std::string> timeLeft;

        // Takes the reports set in `newer`, leaving the replaced ones there: nothing is
        // allocated or freed, so it may run under the lock.
        void Take(Reports& newer);
    };
    // A transfer: a download by its transfer id; a probe, which has none, by its row and URL.
    using TransferKey = std::tuple<uint64_t, int32_t, std::string>;

    // Keeps a report for the next showing, queued once for all transfers; returns at once.
    void Post(const TransferRequest& request, const std::function<void(Reports&)>& update);
    void ShowReports();
    [[nodiscard]] bool OnUiThread() const;

    QObject m_context;  // queued calls run in its thread, the UI thread
    // The UI thread takes it too, so nothing allocates or frees memory while holding it: a
    // lowered worker that waited on the allocator, or was put aside by the scheduler, while it
    // held the lock would stall the window. Entries are made outside and moved in.
    mutable std::mutex m_mutex;
    // The calls whose workers wait; each has its own wake-up, so a handled call wakes only its
    // own worker, not every worker that waits.
    std::list<PendingCall*> m_pending;
    std::map<TransferKey, Reports> m_reports;
    bool m_bReportsQueued = false;
    bool m_bClosed = true;
    FrameEvents* m_pHandlers = nullptr;  // used on the UI thread only
};

}  // namespace vantrel::ui
