/*
 * Carries the events that worker threads raise for the window over to m_context's thread, the UI
 * thread, in three ways. Deliver runs a handler there and makes the worker wait for its result,
 * and Notify queues a call without waiting. Post merges frequent transfer reports per transfer, so
 * only the latest of each field is shown, on the next drain or after a timer. Each queued call
 * carries the earlier reports of its transfer so they show first, and Ask queues a question whose
 * reply or decline runs once. m_mutex guards all shared state; Close drops what is queued, wakes
 * waiting workers and declines open questions, and Attach reopens the bridge.
 */
#include "ui/frame_events_bridge.h"

#include <QMetaObject>
#include <QThread>
#include <utility>

#include "core/search/found_file.h"

namespace vantrel::ui {

// A pending call that the bridge's closing released is abandoned and never runs afterwards.
struct FrameEventsBridge::PendingCall {
    // kAbandoned marks a call its worker gave up on after a close, so the call never runs, even if
    // a drain still holds it when Attach reopens the bridge.
    enum class Stage { kPending, kRunning, kDone, kAbandoned };
    Stage stage = Stage::kPending;
    // The worker in Deliver waits on it with m_mutex; it is signalled when the call finishes or
    // the bridge closes.
    std::condition_variable changed;
};

// A question whose answer is owed exactly once: the user's reply, or No when the bridge closes
// first.
struct FrameEventsBridge::Question {
    // Shows the question through the handlers; returns the call that gives the reply.
    std::function<std::function<void()>(FrameEvents&)> ask;
    // Runs instead of the reply when Close finds the question still open, or when Ask is called on
    // a closed bridge.
    std::function<void()> decline;
    bool bSettled = false;                                    // guarded by m_mutex
    // Lets the entry be spliced out of m_questions without a search.
    std::list<std::shared_ptr<Question>>::iterator position;  // its entry in m_questions
};

FrameEventsBridge::FrameEventsBridge() {
    // The single-shot timer gathers the reports posted within one kReportsInterval into one
    // showing.
    m_reportsDue.setSingleShot(true);
    m_reportsDue.setInterval(kReportsInterval);
    // The timeout runs on m_context's thread; clearing the wait flag lets the next report start
    // another round.
    QObject::connect(&m_reportsDue, &QTimer::timeout, &m_context, [this] {
        {
            std::lock_guard lock(m_mutex);
            m_bReportsWait = false;
        }
        Drain();
    });
}

void FrameEventsBridge::Attach(FrameEvents& handlers) {
    std::lock_guard lock(m_mutex);
    m_pHandlers = &handlers;
    // Attaching also reopens a closed bridge.
    m_bClosed = false;
}

void FrameEventsBridge::Close() {
    // Taken out under the lock and freed or answered after it.
    std::list<Queued> dropped;
    ReportsByTransfer droppedReports;
    std::list<std::shared_ptr<Question>> unanswered;
    {
        std::lock_guard lock(m_mutex);
        m_bClosed = true;
        m_pHandlers = nullptr;
        // Each Deliver whose call has not started can return at once; one whose handler is running
        // still waits for it to finish.
        for (PendingCall* call : m_pending) call->changed.notify_all();
        // Queued calls, reports and questions are moved out under the lock and destroyed or
        // declined after it, so a decline that calls back into the bridge does not lock m_mutex
        // twice.
        dropped.swap(m_queue);
        droppedReports.swap(m_reports);
        unanswered.swap(m_questions);
        // Marking them settled keeps a RunQuestion that is showing one of them from replying as
        // well.
        for (const auto& question : unanswered) question->bSettled = true;
    }
    for (const auto& question : unanswered) question->decline();
}

bool FrameEventsBridge::IsClosed() const {
    std::lock_guard lock(m_mutex);
    return m_bClosed;
}

bool FrameEventsBridge::OnUiThread() const {
    return QThread::currentThread() == m_context.thread();
}

FrameEventsBridge::TransferKey FrameEventsBridge::KeyOf(const TransferRequest& request) {
    return {request.nTransferId, request.nListItem, request.strUrl};
}

template <typename Handler>
bool FrameEventsBridge::Deliver(Handler&& handler, bool whenClosed) {
    // On the UI thread the handler runs at once, ahead of anything still queued; a closed bridge
    // yields whenClosed.
    if (OnUiThread()) {
        FrameEvents* handlers = IsClosed() ? nullptr : m_pHandlers;
        return handlers != nullptr ? handler(*handlers) : whenClosed;
    }
    using Stage = PendingCall::Stage;
    // The call state is shared with the queued call, which can outlive this frame.
    auto call = std::make_shared<PendingCall>();
    bool result = whenClosed;
    // Splicing the one node into m_pending lets Close wake this worker, and the iterator stays
    // valid for splicing it back.
    std::list<PendingCall*> entry{call.get()};  // spliced into m_pending and back, never copied
    const auto position = entry.begin();
    // The queued call touches the worker's arguments only while the worker still waits: once
    // the bridge is closed a pending call is dropped and the worker has returned.
    std::list<Queued> queued(1);
    queued.front().notify = [this, call, &result, &handler](FrameEvents& handlers) {
        {
            std::lock_guard lock(m_mutex);
            // A call that its worker abandoned, or any call after a close, does nothing.
            if (m_bClosed || call->stage != Stage::kPending) return;
            call->stage = Stage::kRunning;
        }
        // The handler runs without the lock, since it may open a dialog or call into the bridge.
        const bool answer = handler(handlers);
        std::lock_guard lock(m_mutex);
        result = answer;
        call->stage = Stage::kDone;
        call->changed.notify_one();
    };
    std::unique_lock lock(m_mutex);
    if (m_bClosed) return whenClosed;
    m_pending.splice(m_pending.end(), entry, position);
    // Only the call that finds no drain queued posts one, with the lock released while posting.
    if (EnqueueLocked(queued, std::nullopt)) {
        lock.unlock();
        PostDrain();
        lock.lock();
    }
    // The wait ends once the handler has finished, or once a close finds it not started. A running
    // call is always waited for, since it writes to this frame's result and uses its handler.
    call->changed.wait(lock, [&] {
        return call->stage == Stage::kDone || (m_bClosed && call->stage == Stage::kPending);
    });
    if (call->stage == Stage::kPending) call->stage = Stage::kAbandoned;
    entry.splice(entry.end(), m_pending, position);
    // result still holds whenClosed when the handler never ran.
    return result;
}

void FrameEventsBridge::Notify(const std::optional<TransferKey>& transfer, Notification notify) {
    if (OnUiThread()) {
        Deliver([&](FrameEvents& h) { return notify(h), true; });
        return;
    }
    std::list<Queued> entry(1);
    entry.front().notify = std::move(notify);
    {
        std::lock_guard lock(m_mutex);
        // A closed bridge drops the notification; a drain is posted only if none is queued yet.
        if (m_bClosed || !EnqueueLocked(entry, transfer)) return;
    }
    PostDrain();
}

bool FrameEventsBridge::EnqueueLocked(std::list<Queued>& entry,
                                      const std::optional<TransferKey>& transfer) {
    // The reports waiting for this transfer, or all of them for a call without a transfer, travel
    // ahead of the call. A last progress count then shows before DownloadDone.
    ReportsByTransfer& before = entry.front().reportsBefore;
    if (!transfer)
        before.swap(m_reports);
    else if (auto node = m_reports.extract(*transfer))
        before.insert(std::move(node));
    m_queue.splice(m_queue.end(), entry, entry.begin());
    // Returns true only for the first call queued since the last drain began, which then posts the
    // drain.
    return !std::exchange(m_bDrainQueued, true);
}

void FrameEventsBridge::PostDrain() {
    QMetaObject::invokeMethod(
        &m_context, [this] { Drain(); }, Qt::QueuedConnection);
}

void FrameEventsBridge::PostReportsDrain() {
    // A QTimer is started from its own thread, so the start itself is posted there.
    QMetaObject::invokeMethod(
        &m_context, [this] { m_reportsDue.start(); }, Qt::QueuedConnection);
}

void FrameEventsBridge::Drain() {
    size_t budget = 0;
    {
        // From here on, a call queued posts another drain: it runs after the window's other
        // events, and within a handler's own event loop (a message box) when one is open.
        std::lock_guard lock(m_mutex);
        m_bDrainQueued = false;
        // The budget counts the calls queued when this drain starts, and later ones wait for the
        // drain posted when they arrived. For example, with three queued and a handler that queues
        // two more, this drain runs three and returns.
        budget = m_queue.size();
    }
    for (;;) {
        std::list<Queued> next;
        ReportsByTransfer reports;
        FrameEvents* handlers = nullptr;
        {
            std::lock_guard lock(m_mutex);
            // Checked before each call, since a handler may have closed the bridge.
            if (m_bClosed) return;
            handlers = m_pHandlers;
            // Once the queue is empty, the remaining reports are taken and shown as the drain's
            // last step.
            if (m_queue.empty())
                reports.swap(m_reports);
            else if (budget == 0)
                return;  // queued since this drain began: left to the drain posted then
            else {
                --budget;
                next.splice(next.end(), m_queue, m_queue.begin());
            }
        }
        if (next.empty()) {
            Show(reports, *handlers);
            return;
        }
        Show(next.front().reportsBefore, *handlers);
        next.front().notify(*handlers);
    }
}

void FrameEventsBridge::Show(const ReportsByTransfer& reports, FrameEvents& handlers) {
    for (const auto& [key, each] : reports) {
        // Each transfer shows its set fields in a fixed order: status, probe size, probe song,
        // received count, rate, time left.
        if (each.status) handlers.TransferStatus(each.request, *each.status);
        if (each.probeSize) handlers.ProbeSize(each.request, *each.probeSize);
        if (each.probeSong) handlers.ProbeSong(each.request, *each.probeSong);
        if (each.received) handlers.DownloadProgress(each.request, *each.received);
        if (each.rate) handlers.DownloadRate(each.request, *each.rate);
        if (each.timeLeft) handlers.DownloadTimeLeft(each.request, *each.timeLeft);
    }
}

void FrameEventsBridge::Post(const TransferRequest& request,
                             const std::function<void(Reports&)>& update) {
    ReportsByTransfer fresh;
    // The new report is built outside the lock in a one-entry map.
    Reports& report = fresh.try_emplace(KeyOf(request)).first->second;
    report.request = request;
    update(report);
    {
        std::lock_guard lock(m_mutex);
        if (m_bClosed) return;
        m_reports.merge(fresh);  // moves the entry in unless the transfer has one already
        // When the transfer had an entry already, the new report stays in fresh and only its set
        // fields overwrite the old entry: posts of 10 and then 20 received bytes leave one entry
        // showing 20.
        if (!fresh.empty()) m_reports.find(fresh.begin()->first)->second.Take(report);
        // A drain already on its way shows them too, once the calls ahead of them are done.
        if (m_bDrainQueued || std::exchange(m_bReportsWait, true)) return;
    }
    PostReportsDrain();
}

void FrameEventsBridge::Reports::Take(Reports& newer) {
    // Only fields the newer report set replace older ones; swap moves strings and objects in
    // without copying, and newer is discarded afterwards.
    if (newer.status) std::swap(status, newer.status);
    if (newer.probeSize) probeSize = newer.probeSize;
    if (newer.probeSong) std::swap(probeSong, newer.probeSong);
    if (newer.received) received = newer.received;
    if (newer.rate) std::swap(rate, newer.rate);
    if (newer.timeLeft) std::swap(timeLeft, newer.timeLeft);
}

void FrameEventsBridge::Ask(std::function<std::function<void()>(FrameEvents&)> ask,
                            std::function<void()> decline) {
    const auto question = std::make_shared<Question>();
    question->ask = std::move(ask);
    question->decline = std::move(decline);
    std::list<std::shared_ptr<Question>> entry{question};  // spliced into m_questions
    // Its position lets RunQuestion or Close take it out of m_questions directly.
    question->position = entry.begin();
    std::list<Queued> queued(1);
    queued.front().notify = [this, question](FrameEvents& h) { RunQuestion(question, h); };
    const bool onUiThread = OnUiThread();
    bool asked = false;
    bool drain = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_bClosed) {
            m_questions.splice(m_questions.end(), entry, question->position);
            asked = true;
            // A question asked on the UI thread is not queued but asked at once below.
            drain = !onUiThread && EnqueueLocked(queued, std::nullopt);
        }
    }
    // On a closed bridge the question is declined on the caller's thread.
    if (!asked)
        question->decline();
    else if (onUiThread)
        RunQuestion(question, *m_pHandlers);
    else if (drain)
        PostDrain();
}

void FrameEventsBridge::RunQuestion(const std::shared_ptr<Question>& question,
                                    FrameEvents& handlers) {
    // Asking may block inside a dialog's own event loop, during which Close can run.
    const std::function<void()> reply = question->ask(handlers);
    std::list<std::shared_ptr<Question>> answered;
    {
        std::lock_guard lock(m_mutex);
        // A close while the question was on screen has answered it already.
        if (question->bSettled) return;
        question->bSettled = true;
        // The entry moves into a local list so that its node is freed after the lock is released.
        answered.splice(answered.end(), m_questions, question->position);
    }
    // The reply runs outside the lock and after the question is settled, so it runs once.
    reply();
}

void FrameEventsBridge::Mp3LinkFound(const std::string& link) {
    // Search events go through Deliver, so the worker waits until the window has taken each one.
    Deliver([&](FrameEvents& h) { return h.Mp3LinkFound(link), true; });
}

void FrameEventsBridge::Mp3FileFound(const FoundFile& file) {
    Deliver([&](FrameEvents& h) { return h.Mp3FileFound(file), true; });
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

void FrameEventsBridge::TransferStatus(const TransferRequest& request, const std::string& text) {
    // Frequent transfer reports are handled at once on the UI thread and otherwise merged through
    // Post, so only each field's latest value reaches the window.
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

void FrameEventsBridge::ProbeSong(const TransferRequest& request, const SongInfo& song) {
    if (OnUiThread()) {
        Deliver([&](FrameEvents& h) { return h.ProbeSong(request, song), true; });
        return;
    }
    Post(request, [&song](Reports& r) { r.probeSong = song; });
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

void FrameEventsBridge::DownloadSize(const TransferRequest& request, int64_t size) {
    // Events that change a transfer's state are queued, never merged, each carrying that
    // transfer's earlier reports.
    Notify(KeyOf(request), [request, size](FrameEvents& h) { h.DownloadSize(request, size); });
}

void FrameEventsBridge::DownloadRetrying(const TransferRequest& request, const std::string& text) {
    Notify(KeyOf(request), [request, text](FrameEvents& h) { h.DownloadRetrying(request, text); });
}

void FrameEventsBridge::DownloadDone(const TransferRequest& request) {
    Notify(KeyOf(request), [request](FrameEvents& h) { h.DownloadDone(request); });
}

void FrameEventsBridge::DownloadAlreadyComplete(const TransferRequest& request) {
    Notify(KeyOf(request), [request](FrameEvents& h) { h.DownloadAlreadyComplete(request); });
}

void FrameEventsBridge::DownloadDeclined(const TransferRequest& request) {
    Notify(KeyOf(request), [request](FrameEvents& h) { h.DownloadDeclined(request); });
}

void FrameEventsBridge::DownloadFinished(const TransferRequest& request,
                                         const std::string& errorText) {
    Notify(KeyOf(request),
           [request, errorText](FrameEvents& h) { h.DownloadFinished(request, errorText); });
}

void FrameEventsBridge::ProbeFinished(const TransferRequest& request,
                                      const std::string& errorText) {
    Notify(KeyOf(request),
           [request, errorText](FrameEvents& h) { h.ProbeFinished(request, errorText); });
}

void FrameEventsBridge::ShowMessage(const std::string& text) {
    // With no transfer key, the message shows after every pending report.
    Notify(std::nullopt, [text](FrameEvents& h) { h.ShowMessage(text); });
}

bool FrameEventsBridge::AskYesNo(const std::string& text) {
    // Questions asked this way block the worker until the handler returns its answer.
    return Deliver([&](FrameEvents& h) { return h.AskYesNo(text); });
}

bool FrameEventsBridge::AskCredentials(const TransferRequest& request, std::string& user,
                                       std::string& password) {
    return Deliver([&](FrameEvents& h) { return h.AskCredentials(request, user, password); });
}

void FrameEventsBridge::AskYesNoThen(const std::string& text, std::function<void(bool)> answer) {
    // The answer is shared by the ask and the decline, and bSettled lets only one of them run it.
    auto reply = std::make_shared<std::function<void(bool)>>(std::move(answer));
    Ask(
        [text, reply](FrameEvents& h) -> std::function<void()> {
            const bool yes = h.AskYesNo(text);
            return [reply, yes] { (*reply)(yes); };
        },
        [reply] { (*reply)(false); });
}

// A cancel leaves the name and password as they were given.
void FrameEventsBridge::AskCredentialsThen(const TransferRequest& request, std::string user,
                                           std::string password, CredentialsAnswer answer) {
    auto reply = std::make_shared<CredentialsAnswer>(std::move(answer));
    Ask(
        [request, user, password, reply](FrameEvents& h) mutable -> std::function<void()> {
            const bool given = h.AskCredentials(request, user, password);
            return [reply, given, user, password] { (*reply)(given, user, password); };
        },
        [reply, user, password] { (*reply)(false, user, password); });
}

void FrameEventsBridge::RunOnFrame(const std::function<void()>& task) {
    // Runs the task on the UI thread and waits for it to finish.
    Deliver([&](FrameEvents&) { return task(), true; });
}

void FrameEventsBridge::PostToFrame(std::function<void()> task) {
    // Queues the task without waiting; with no transfer key, every pending report shows first.
    Notify(std::nullopt, [task = std::move(task)](FrameEvents&) { task(); });
}

}  // namespace vantrel::ui
