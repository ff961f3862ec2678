/*
 * Runs one easy handle on a TransferEngine while the owning thread blocks. The engine's completion
 * callback stores the result, sets m_bEnded under m_mutex and notifies. Wait and End watch for
 * that change.
 */
#include "core/transfer/waited_transfer.h"

namespace vantrel {

bool WaitedTransfer::Start(CURL* easy) {
    // Ending any earlier transfer first means one object never has two handles in the engine.
    End();
    std::unique_lock lock(m_mutex);
    m_bEnded = false;
    m_result = CURLE_OK;
    // The completion callback takes m_mutex, so the lock is not held across Add.
    lock.unlock();
    const TransferEngine::TransferId id = m_engine.Add(easy, [this](CURLcode code) {
        std::lock_guard ended(m_mutex);
        m_bEnded = true;
        m_result = code;
        m_changed.notify_all();
    });
    lock.lock();
    m_id = id;
    // Id 0 means the engine refused the handle; marking the transfer ended with CURLE_FAILED_INIT
    // lets End return at once and wakes Wait.
    if (id == 0) {
        m_bEnded = true;
        m_result = CURLE_FAILED_INIT;
    }
    return id != 0;
}

bool WaitedTransfer::Wait(std::unique_lock<std::mutex>& lock, std::stop_token stop,
                          std::optional<Clock::time_point> deadline,
                          const std::function<bool()>& ready) {
    const auto woken = [&] { return ready() || m_bEnded; };
    if (deadline) {
        m_changed.wait_until(lock, stop, *deadline, woken);
    } else {
        m_changed.wait(lock, stop, woken);
    }
    // Checking ready() again makes a wake by the transfer ending, a stop or the deadline return
    // false unless ready also holds.
    return ready();
}

void WaitedTransfer::Unpause() {
    if (m_id != 0) m_engine.Unpause(m_id);
}

void WaitedTransfer::End() {
    std::unique_lock lock(m_mutex);
    if (m_bEnded) return;
    m_engine.Cancel(m_id);
    // Blocks until the completion callback has run for the cancelled transfer.
    m_changed.wait(lock, [this] { return m_bEnded; });
}

}  // namespace vantrel
