#pragma once

#include <QObject>
#include <condition_variable>
#include <mutex>

#include "core/events/frame_events.h"

namespace vantrel::ui {

// What workers hold as their FrameEvents: it runs each notification's handler on the UI
// thread while the calling worker waits (a direct call on the UI thread itself). Once closed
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
    void PageCrawled(const std::string& pageUrl, bool foundMp3) override;
    void FetchStep() override;
    void CrawlEnded() override;
    void TransferStatus(const TransferRequest& request, const std::string& text) override;
    void ProbeSize(const TransferRequest& request, int64_t size) override;
    void DownloadSize(const TransferRequest& request, int64_t size) override;
    void DownloadProgress(const TransferRequest& request, int64_t received) override;
    void DownloadRate(const TransferRequest& request, const std::string& text) override;
    void DownloadTimeLeft(const TransferRequest& request, const std::string& text) override;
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
    template <typename Handler>
    bool Deliver(Handler&& handler, bool whenClosed = false);
    [[nodiscard]] bool OnUiThread() const;

    QObject m_context;  // queued calls run in its thread, the UI thread
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bClosed = true;
    FrameEvents* m_pHandlers = nullptr;  // used on the UI thread only
};

}  // namespace vantrel::ui
