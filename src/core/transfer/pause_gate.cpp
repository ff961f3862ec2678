/*
 * Implements the gate with one flag and at most one stored wake callback. Pause closes the gate,
 * and Resume opens it and runs the stored callback. A Passage stores a callback that resumes its
 * coroutine on the pool. It also registers a stop callback that runs that wake without opening the
 * gate.
 */
#include "core/transfer/pause_gate.h"

#include <memory>
#include <utility>

namespace vantrel {

void PauseGate::Pause() {
    std::lock_guard lock(m_mutex);
    m_bPaused = true;
}

void PauseGate::Resume() {
    std::function<void()> wake;
    {
        std::lock_guard lock(m_mutex);
        m_bPaused = false;
        wake.swap(m_wake);
    }
    // The callback runs after the lock is released, so it may call back into the gate.
    if (wake) wake();
}

bool PauseGate::Holding() const {
    std::lock_guard lock(m_mutex);
    return static_cast<bool>(m_wake);
}

PauseGate::Passage PauseGate::Pass(WriterPool& pool, std::stop_token stop) {
    return Passage(*this, pool, std::move(stop));
}

bool PauseGate::Hold(std::function<void()> wake) {
    std::lock_guard lock(m_mutex);
    if (!m_bPaused) return false;
    m_wake = std::move(wake);
    return true;
}

void PauseGate::Release() {
    std::function<void()> wake;
    {
        std::lock_guard lock(m_mutex);
        wake.swap(m_wake);
    }
    if (wake) wake();
}

bool PauseGate::Passage::await_suspend(std::coroutine_handle<> handle) {
    auto wakeup = std::make_shared<Wakeup>(m_pool, handle);
    // If the gate opened between await_ready and Hold, the wakeup fires at once.
    if (!m_gate.Hold([wakeup] { wakeup->Fire(); })) wakeup->Fire();
    m_onStop.emplace(m_stop, [gate = &m_gate] { gate->Release(); });
    return wakeup->Suspended();
}

void PauseGate::Passage::await_resume() {
    // Dropping the stop callback on resume keeps a later stop from releasing a gate this job has
    // left.
    m_onStop.reset();
}

}  // namespace vantrel
