/*
 * Hands out a limited number of turns to coroutines. A turn that is free is taken at once;
 * otherwise the waiter joins a FIFO queue, and Release gives a freed turn to the oldest waiter
 * instead of returning it to the count. The free count and the queue are shared under one mutex,
 * and a stop withdraws a queued waiter.
 */
#include "core/search/request_gate.h"

#include <algorithm>

namespace vantrel {

RequestGate::Wait RequestGate::Take(std::stop_token stop) {
    return Wait(*this, std::move(stop));
}

// Called with the gate's mutex held.
bool RequestGate::TakeFree() {
    if (m_nFree == 0) return false;
    --m_nFree;
    return true;
}

// A freed turn goes straight to the job that has waited longest.
void RequestGate::Release() {
    std::shared_ptr<Waiter> next;
    {
        std::lock_guard lock(m_mutex);
        if (m_waiters.empty()) {
            ++m_nFree;
            return;
        }
        next = std::move(m_waiters.front());
        m_waiters.pop_front();
        next->granted = true;
    }
    // The wakeup fires after the lock is released, so the resumed job can take the mutex again.
    next->wakeup->Fire();
}

// A stopped wait leaves the queue, unless a turn reached it first: that turn is its to give back.
void RequestGate::Withdraw(const std::shared_ptr<Waiter>& waiter) {
    {
        std::lock_guard lock(m_mutex);
        const auto it = std::find(m_waiters.begin(), m_waiters.end(), waiter);
        // Not queued any more: Release has already granted it the turn.
        if (it == m_waiters.end()) return;
        m_waiters.erase(it);
    }
    waiter->wakeup->Fire();
}

bool RequestGate::Wait::await_ready() {
    // A stopped wait resumes at once without a turn.
    if (m_stop.stop_requested()) return true;
    std::lock_guard lock(m_gate.m_mutex);
    m_bTaken = m_gate.TakeFree();
    return m_bTaken;
}

bool RequestGate::Wait::await_suspend(std::coroutine_handle<> handle) {
    m_pWaiter = std::make_shared<Waiter>();
    m_pWaiter->wakeup = std::make_shared<Wakeup>(m_gate.m_pool, handle);
    {
        std::lock_guard lock(m_gate.m_mutex);
        // Checked again under the lock, since a turn may have been freed after await_ready.
        if (m_gate.TakeFree()) {
            m_bTaken = true;
            return false;
        }
        m_gate.m_waiters.push_back(m_pWaiter);
    }
    // If a stop was already requested, the stop callback runs at once, while it is being
    // constructed.
    m_onStop.emplace(m_stop, [gate = &m_gate, waiter = m_pWaiter] { gate->Withdraw(waiter); });
    return m_pWaiter->wakeup->Suspended();
}

RequestGate::Turn RequestGate::Wait::await_resume() {
    // The stop callback goes first, so Withdraw cannot run after the job has resumed.
    m_onStop.reset();
    bool granted = m_bTaken;
    if (m_pWaiter) {
        std::lock_guard lock(m_gate.m_mutex);
        granted = granted || m_pWaiter->granted;
    }
    return granted ? Turn(m_gate) : Turn();
}

}  // namespace vantrel
