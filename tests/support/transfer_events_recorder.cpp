/*
 * Records every transfer callback as an Event in one list, so tests can read it, filter it or wait
 * on it. Each callback first takes m_uiMutex, so callbacks from different threads run one at a
 * time. Record then appends under m_mutex, wakes waiters and calls onEvent. Tests read copies
 * through Events and Of, and block with WaitUntil or WaitFor until the list meets a condition or
 * the deadline passes.
 */
#include "support/transfer_events_recorder.h"

#include <algorithm>

namespace vantrel::test {

void TransferEventsRecorder::Record(Event event) {
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(event);
    }
    // Waiters are woken after m_mutex is released, and onEvent runs without it, so onEvent may
    // read Events.
    m_changed.notify_all();
    if (onEvent) onEvent(event);
}

std::vector<TransferEventsRecorder::Event> TransferEventsRecorder::Events() const {
    std::lock_guard lock(m_mutex);
    return m_events;
}

void TransferEventsRecorder::Clear() {
    std::lock_guard lock(m_mutex);
    // Clear wakes no waiters, so a waiter sees the emptied list only at the next Record.
    m_events.clear();
}

std::vector<TransferEventsRecorder::Event> TransferEventsRecorder::Of(Kind kind) const {
    std::vector<Event> out;
    // Filters a copy taken under the lock, so the result does not change as new events arrive.
    for (const Event& event : Events())
        if (event.kind == kind) out.push_back(event);
    return out;
}

std::vector<TransferEventsRecorder::Event> TransferEventsRecorder::Of(Kind kind,
                                                                      int32_t slot) const {
    std::vector<Event> out = Of(kind);
    // Of(Kind::Progress, 2) keeps only the progress events whose request has slot 2.
    std::erase_if(out, [slot](const Event& event) { return event.request.nSlot != slot; });
    return out;
}

bool TransferEventsRecorder::WaitUntil(const std::function<bool(const std::vector<Event>&)>& done,
                                       std::chrono::seconds deadline) {
    std::unique_lock lock(m_mutex);
    // done runs with m_mutex held each time it is checked, so the list cannot change while it
    // looks. The result is false when the deadline passes first.
    return m_changed.wait_for(lock, deadline, [&] { return done(m_events); });
}

bool TransferEventsRecorder::WaitFor(Kind kind, size_t count) {
    return WaitUntil([&](const std::vector<Event>& events) {
        // WaitFor(Kind::Done, 2) returns true once two Done events are in the list, counting any
        // recorded before the call.
        return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const Event& e) {
                   return e.kind == kind;
               })) >= count;
    });
}

void TransferEventsRecorder::TransferStatus(const TransferRequest& request,
                                            const std::string& text) {
    std::lock_guard ui(m_uiMutex);
    Record({Kind::Status, request, text});
}

void TransferEventsRecorder::ProbeSize(const TransferRequest& request, int64_t size) {
    std::lock_guard ui(m_uiMutex);
    // The size goes in the field after the empty text; DownloadSize and DownloadProgress fill it
    // the same way.
    Record({Kind::ProbeSize, request, {}, size});
}

void TransferEventsRecorder::ProbeSong(const TransferRequest& request, const SongInfo& song) {
    std::lock_guard ui(m_uiMutex);
    // The song goes in its own field, with the number field zero.
    Record({Kind::ProbeSong, request, {}, 0, song});
}

void TransferEventsRecorder::DownloadSize(const TransferRequest& request, int64_t size) {
    std::lock_guard ui(m_uiMutex);
    Record({Kind::DownloadSize, request, {}, size});
}

void TransferEventsRecorder::DownloadProgress(const TransferRequest& request, int64_t received) {
    std::lock_guard ui(m_uiMutex);
    Record({Kind::Progress, request, {}, received});
}

void TransferEventsRecorder::DownloadRate(const TransferRequest& request, const std::string& text) {
    std::lock_guard ui(m_uiMutex);
    Record({Kind::Rate, request, text});
}

void TransferEventsRecorder::DownloadTimeLeft(const TransferRequest& request,
                                              const std::string& text) {
    std::lock_guard ui(m_uiMutex);
    Record({Kind::TimeLeft, request, text});
}

void TransferEventsRecorder::DownloadRetrying(const TransferRequest& request,
                                              const std::string& text) {
    std::lock_guard ui(m_uiMutex);
    Record({Kind::Retrying, request, text});
}

void TransferEventsRecorder::DownloadDone(const TransferRequest& request) {
    std::lock_guard ui(m_uiMutex);
    Record({Kind::Done, request});
}

void TransferEventsRecorder::DownloadAlreadyComplete(const TransferRequest& request) {
    std::lock_guard ui(m_uiMutex);
    Record({Kind::AlreadyComplete, request});
}

void TransferEventsRecorder::DownloadDeclined(const TransferRequest& request) {
    std::lock_guard ui(m_uiMutex);
    Record({Kind::Declined, request});
}

void TransferEventsRecorder::DownloadFinished(const TransferRequest& request,
                                              const std::string& errorText) {
    std::lock_guard ui(m_uiMutex);
    Record({Kind::DownloadFinished, request, errorText});
}

void TransferEventsRecorder::ProbeFinished(const TransferRequest& request,
                                           const std::string& errorText) {
    std::lock_guard ui(m_uiMutex);
    Record({Kind::ProbeFinished, request, errorText});
}

void TransferEventsRecorder::ShowMessage(const std::string& text) {
    std::lock_guard ui(m_uiMutex);
    // Messages and questions carry a default request, since they have none of their own.
    Record({Kind::Message, {}, text});
}

bool TransferEventsRecorder::AskYesNo(const std::string& text) {
    std::lock_guard ui(m_uiMutex);
    // The question is recorded before answerYesNo runs, so a test waiting on the list sees it
    // while the answer is still pending.
    Record({Kind::Question, {}, text});
    return answerYesNo(text);
}

bool TransferEventsRecorder::AskCredentials(const TransferRequest& request, std::string& user,
                                            std::string& password) {
    std::lock_guard ui(m_uiMutex);
    Record({Kind::Credentials, request});
    // answerCredentials may fill user and password, and its result is returned unchanged.
    return answerCredentials(user, password);
}

}  // namespace vantrel::test
