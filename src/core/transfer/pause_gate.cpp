#include "core/transfer/pause_gate.h"

namespace vantrel {

void PauseGate::Pause() {
    std::lock_guard lock(m_mutex);
    m_bPaused = true;
}

void PauseGate::Resume() {
    {
        std::lock_guard lock(m_mutex);
        m_bPaused = false;
    }
    m_changed.notify_all();
}

bool PauseGate::Pass(std::stop_token stop) {
    // The common case costs one atomic load per read.
    if (!m_bPaused.load(std::memory_order_acquire)) return false;
    std::unique_lock lock(m_mutex);
    if (!m_bPaused) return false;
    m_bHolding = true;
    m_changed.wait(lock, stop, [this] { return !m_bPaused; });
    m_bHolding = false;
    return true;
}

bool PauseGate::Holding() const {
    std::lock_guard lock(m_mutex);
    return m_bHolding;
}

}  // namespace vantrel
