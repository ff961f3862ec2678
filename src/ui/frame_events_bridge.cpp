#include "ui/frame_events_bridge.h"

#include <QMetaObject>
#include <QThread>
#include <memory>

namespace vantrel::ui {
namespace {

// A pending call that the bridge's closing released is abandoned and never runs afterwards.
enum class Stage { kPending, kRunning, kDone, kAbandoned };

}  // namespace

void FrameEventsBridge::Attach(FrameEvents& handlers) {
    std::lock_guard lock(m_mutex);
    m_pHandlers = &handlers;
    m_bClosed = false;
}

void FrameEventsBridge::Close() {
    {
        std::lock_guard lock(m_mutex);
        m_bClosed = true;
        m_pHandlers = nullptr;
    }
    m_changed.notify_all();
}

bool FrameEventsBridge::IsClosed() const {
    std::lock_guard lock(m_mutex);
    return m_bClosed;
}

bool FrameEventsBridge::OnUiThread() const {
    return QThread::currentThread() == m_context.thread();
}

template <typename Handler>
bool FrameEventsBridge::Deliver(Handler&& handler, bool whenClosed) {
    if (OnUiThread()) {
        FrameEvents* handlers = IsClosed() ? nullptr : m_pHandlers;
        return handlers != nullptr ? handler(*handlers) : whenClosed;
    }
    auto stage = std::make_shared<Stage>(Stage::kPending);
    bool result = whenClosed;
    {
        std::lock_guard lock(m_mutex);
        if (m_bClosed) return whenClosed;
    }
    // The queued call touches the worker's arguments only while the worker still waits: once
    // the bridge is closed a pending call is dropped and the worker has returned.
    QMetaObject::invokeMethod(
        &m_context,
        [this, stage, &result, &handler] {
            FrameEvents* handlers = nullptr;
            {
                std::lock_guard lock(m_mutex);
                if (m_bClosed || *stage != Stage::kPending) return;
                *stage = Stage::kRunning;
                handlers = m_pHandlers;
            }
            const bool answer = handler(*handlers);
            {
                std::lock_guard lock(m_mutex);
                result = answer;
                *stage = Stage::kDone;
            }
            m_changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    m_changed.wait(
        lock, [&] { return *stage == Stage::kDone || (m_bClosed && *stage == Stage::kPending); });
    if (*stage == Stage::kPending) *stage = Stage::kAbandoned;
    return result;
}

void FrameEventsBridge::Mp3LinkFound(const std::string& link) {
    Deliver([&](FrameEvents& h) { return h.Mp3LinkFound(link), true; });
}

void FrameEventsBridge::PageCrawled(const std::string& pageUrl, bool foundMp3) {
    Deliver([&](FrameEvents& h) { return h.PageCrawled(pageUrl, foundMp3), true; });
}

void FrameEventsBridge::FetchStep() {
    Deliver([](FrameEvents& h) { return h.FetchStep(), true; });
}

void FrameEventsBridge::CrawlEnded() {
    Deliver([](FrameEvents& h) { return h.CrawlEnded(), true; });
}

void FrameEventsBridge::TransferStatus(const TransferRequest& request, const std::string& text) {
    Deliver([&](FrameEvents& h) { return h.TransferStatus(request, text), true; });
}

void FrameEventsBridge::ProbeSize(const TransferRequest& request, int64_t size) {
    Deliver([&](FrameEvents& h) { return h.ProbeSize(request, size), true; });
}

void FrameEventsBridge::DownloadSize(const TransferRequest& request, int64_t size) {
    Deliver([&](FrameEvents& h) { return h.DownloadSize(request, size), true; });
}

void FrameEventsBridge::DownloadProgress(const TransferRequest& request, int64_t received) {
    Deliver([&](FrameEvents& h) { return h.DownloadProgress(request, received), true; });
}

void FrameEventsBridge::DownloadRate(const TransferRequest& request, const std::string& text) {
    Deliver([&](FrameEvents& h) { return h.DownloadRate(request, text), true; });
}

void FrameEventsBridge::DownloadTimeLeft(const TransferRequest& request, const std::string& text) {
    Deliver([&](FrameEvents& h) { return h.DownloadTimeLeft(request, text), true; });
}

void FrameEventsBridge::DownloadDone(const TransferRequest& request) {
    Deliver([&](FrameEvents& h) { return h.DownloadDone(request), true; });
}

void FrameEventsBridge::DownloadDeclined(const TransferRequest& request) {
    Deliver([&](FrameEvents& h) { return h.DownloadDeclined(request), true; });
}

void FrameEventsBridge::DownloadFinished(const TransferRequest& request,
                                         const std::string& errorText) {
    Deliver([&](FrameEvents& h) { return h.DownloadFinished(request, errorText), true; });
}

void FrameEventsBridge::ProbeFinished(const TransferRequest& request,
                                      const std::string& errorText) {
    Deliver([&](FrameEvents& h) { return h.ProbeFinished(request, errorText), true; });
}

void FrameEventsBridge::ShowMessage(const std::string& text) {
    Deliver([&](FrameEvents& h) { return h.ShowMessage(text), true; });
}

bool FrameEventsBridge::AskYesNo(const std::string& text) {
    return Deliver([&](FrameEvents& h) { return h.AskYesNo(text); });
}

bool FrameEventsBridge::AskCredentials(const TransferRequest& request, std::string& user,
                                       std::string& password) {
    return Deliver([&](FrameEvents& h) { return h.AskCredentials(request, user, password); });
}

void FrameEventsBridge::RunOnFrame(const std::function<void()>& task) {
    Deliver([&](FrameEvents&) { return task(), true; });
}

}  // namespace vantrel::ui
