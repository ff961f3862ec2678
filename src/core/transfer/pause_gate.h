#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace vantrel {

// Lets the UI thread hold a download and let it go on later. A running transfer that finds the
// gate closed ends where it is, so a paused download holds no connection; its worker then waits
// at the gate, keeping its file, until the gate opens or the worker is asked to stop.
class PauseGate {
public:
    PauseGate() = default;
    PauseGate(const PauseGate&) = delete;
    PauseGate& operator=(const PauseGate&) = delete;

    void Pause();
    void Resume();

    // True while the gate is closed; never waits.
    [[nodiscard]] bool Paused() const { return m_bPaused.load(std::memory_order_acquire); }
    // Returns at once while the gate is open; true when the worker had to wait.
    bool Pass(std::stop_token stop);
    // True while a worker waits at the closed gate.
    [[nodiscard]] bool Holding() const;

private:
    std::atomic<bool> m_bPaused = false;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_bHolding = false;
};

}  // namespace vantrel
