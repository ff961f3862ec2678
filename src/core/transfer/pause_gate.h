#pragma once

#include <atomic>
#include <coroutine>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

#include "core/runtime/writer_pool.h"

namespace vantrel {

// Lets the UI thread hold a download and let it go on later. A running transfer that finds the
// gate closed ends where it is, so a paused download holds no connection; its job then waits
// at the gate, keeping its file and holding no thread, until the gate opens or the job is asked
// to stop.
class PauseGate {
public:
    PauseGate() = default;
    PauseGate(const PauseGate&) = delete;
    PauseGate& operator=(const PauseGate&) = delete;

    void Pause();
    void Resume();

    // True while the gate is closed; never waits.
    [[nodiscard]] bool Paused() const { return m_bPaused.load(std::memory_order_acquire); }
    // True while a job waits at the closed gate.
    [[nodiscard]] bool Holding() const;

    // `co_await gate.Pass(pool, stop)` goes on at once while the gate is open; otherwise the
    // job waits until it opens or the stop comes, and goes on on the pool.
    class Passage;
    [[nodiscard]] Passage Pass(WriterPool& pool, std::stop_token stop);

private:
    // False while the gate is open; otherwise keeps `wake` for the opening.
    [[nodiscard]] bool Hold(std::function<void()> wake);
    // Wakes the job that waits, as the opening does, without opening the gate.
    void Release();

    std::atomic<bool> m_bPaused = false;
    mutable std::mutex m_mutex;
    std::function<void()> m_wake;  // set while a job waits
};

class PauseGate::Passage {
public:
    Passage(PauseGate& gate, WriterPool& pool, std::stop_token stop)
        : m_gate(gate), m_pool(pool), m_stop(std::move(stop)) {}

    bool await_ready() const { return !m_gate.Paused() || m_stop.stop_requested(); }
    bool await_suspend(std::coroutine_handle<> handle);
    void await_resume();

private:
    PauseGate& m_gate;
    WriterPool& m_pool;
    std::stop_token m_stop;
    std::optional<std::stop_callback<std::function<void()>>> m_onStop;
};

}  // namespace vantrel
