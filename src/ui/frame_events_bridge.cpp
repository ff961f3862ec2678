#include "ui/frame_events_bridge.h"

#include <QMetaObject>
#include <QThread>
#include <memory>
#include <utility>

namespace vantrel::ui {

// A pending call that the bridge's closing released is abandoned and never runs afterwards.
struct FrameEventsBridge::PendingCall {
    enum class Stage { kPending, kRunning, kDone, kAbandoned };
    Stage stage = Stage::kPending;
    std::condition_variable changed;
};

void FrameEventsBridge::Attach(FrameEvents& handlers) {
    std::lock_guard lock(m_mutex);
    m_pHandlers = &handlers;
    m_bClosed = false;
}

void FrameEventsBridge::Close() {
    std::lock_guard lock(m_mutex);
    m_bClosed = true;
    m_pHandlers = nullptr;
    for (PendingCall* call : m_pending) call->changed.notify_all();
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
    using Stage = PendingCall::Stage;
    auto call = std::make_shared<PendingCall>();
    bool result = whenClosed;
    std::list<PendingCall*> entry{call.get()};  // spliced into m_pending and back, never copied
    const auto position = entry.begin();
    {
        std::lock_guard lock(m_mutex);
        if (m_bClosed) return whenClosed;
        m_pending.splice(m_pending.end(), entry, position);
    }
    // The queued call touches the worker's arguments only while the worker still waits: once
    // the bridge is closed a pending call is dropped and the worker has returned.
    QMetaObject::invokeMethod(
        &m_context,
        [this, call, &result, &handler] {
            FrameEvents* handlers = nullptr;
            {
                std::lock_guard lock(m_mutex);
                if (m_bClosed || call->stage != Stage::kPending) return;
                call->stage = Stage::kRunning;
                handlers = m_pHandlers;
            }
            const bool answer = handler(*handlers);
            std::lock_guard lock(m_mutex);
            result = answer;
            call->stage = Stage::kDone;
            call->changed.notify_one();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    call->changed.wait(lock, [&] {
        return call->stage == Stage::kDone || (m_bClosed && call->stage == Stage::kPending);
    });
    if (call->stage == Stage::kPending) call->stage = Stage::kAbandoned;
    entry.splice(entry.end(), m_pending, position);
    return result;
}

void FrameEventsBridge::Mp3LinkFound(const std::string& link) {
    Deliver([&](FrameEvents& h) { return h.Mp3LinkFound(link), true; });
}

void FrameEventsBridge::Mp3FileFound(const std::string& link, int64_t size) {
    Deliver([&](FrameEvents& h) { return h.Mp3FileFound(link, size), true; });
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

void FrameEventsBridge::SearchNote(const std::string& text) {
    Deliver([&](FrameEvents& h) { return h.SearchNote(text), true; });
}

void FrameEventsBridge::DownloadSize(const TransferRequest& request, int64_t size) {
    Deliver([&](FrameEvents& h) { return h.DownloadSize(request, size), true; });
}

void FrameEventsBridge::Post(const TransferRequest& request,
                             const std::function<void(Reports&)>& update) {
    std::map<TransferKey, Reports> fresh;
    Reports& report =
        fresh.try_emplace({request.nTransferId, request.nListItem, request.strUrl}).first->second;
    report.request = request;
    update(report);
    {
        std::lock_guard lock(m_mutex);
        if (m_bClosed) return;
        m_reports.merge(fresh);  // moves the entry in unless the transfer has one already
        if (!fresh.empty()) m_reports.find(fresh.begin()->first)->second.Take(report);
        if (std::exchange(m_bReportsQueued, true)) return;
    }
    // Queued behind everything the worker sent before, and ahead of all it sends after.
    QMetaObject::invokeMethod(
        &m_context, [this] { ShowReports(); }, Qt::QueuedConnection);
}

void FrameEventsBridge::Reports::Take(Reports& newer) {
    if (newer.status) std::swap(status, newer.status);
    if (newer.probeSize) probeSize = newer.probeSize;
    if (newer.received) received = newer.received;
    if (newer.rate) std::swap(rate, newer.rate);
    if (newer.timeLeft) std::swap(timeLeft, newer.timeLeft);
}

void FrameEventsBridge::ShowReports() {
    std::map<TransferKey, Reports> reports;
    FrameEvents* handlers = nullptr;
    {
        std::lock_guard lock(m_mutex);
        reports.swap(m_reports);
        m_bReportsQueued = false;
        if (m_bClosed) return;
        handlers = m_pHandlers;
    }
    for (const auto& [key, each] : reports) {
        if (each.status) handlers->TransferStatus(each.request, *each.status);
        if (each.probeSize) handlers->ProbeSize(each.request, *each.probeSize);
        if (each.received) handlers->DownloadProgress(each.request, *each.received);
        if (each.rate) handlers->DownloadRate(each.request, *each.rate);
        if (each.timeLeft) handlers->DownloadTimeLeft(each.request, *each.timeLeft);
    }
}

void FrameEventsBridge::TransferStatus(const TransferRequest& request, const std::string& text) {
    if (OnUiThread()) {
        Deliver([&](FrameEvents& h) { return h.TransferStatus(request, text), true; });
        return;
    }
    Post(request, [&text](Reports& r) { r.status = text; });
}

void FrameEventsBridge::ProbeSize(const TransferRequest& request, int64_t size) {
    if (OnUiThread()) {
        Deliver([&](FrameEvents& h) { return h.ProbeSize(request, size), true; });
        return;
    }
    Post(request, [size](Reports& r) { r.probeSize = size; });
}

void FrameEventsBridge::DownloadProgress(const TransferRequest& request, int64_t received) {
    if (OnUiThread()) {
        Deliver([&](FrameEvents& h) { return h.DownloadProgress(request, received), true; });
        return;
    }
    Post(request, [received](Reports& r) { r.received = received; });
}

void FrameEventsBridge::DownloadRate(const TransferRequest& request, const std::string& text) {
    if (OnUiThread()) {
        Deliver([&](FrameEvents& h) { return h.DownloadRate(request, text), true; });
        return;
    }
    Post(request, [&text](Reports& r) { r.rate = text; });
}

void FrameEventsBridge::DownloadTimeLeft(const TransferRequest& request, const std::string& text) {
    if (OnUiThread()) {
        Deliver([&](FrameEvents& h) { return h.DownloadTimeLeft(request, text), true; });
        return;
    }
    Post(request, [&text](Reports& r) { r.timeLeft = text; });
}

void FrameEventsBridge::DownloadRetrying(const TransferRequest& request, const std::string& text) {
    Deliver([&](FrameEvents& h) { return h.DownloadRetrying(request, text), true; });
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
