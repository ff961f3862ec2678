#pragma once

#include <coroutine>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

#include "core/runtime/writer_pool.h"

namespace vantrel {

// At most a given number of requests of one site at once: a crawl's jobs each take a turn
// before they ask and give it back after the answer, so a free library is never asked more at
// once than it can bear, however many result pages a search has. A job that waits for a turn
// holds no thread; turns go to the waiting jobs in the order they came.
class RequestGate {
public:
    explicit RequestGate(size_t turns, WriterPool& pool = WriterPool::Shared())
        : m_pool(pool), m_nFree(turns) {}
    RequestGate(const RequestGate&) = delete;
    RequestGate& operator=(const RequestGate&) = delete;

    // Holds a turn for its lifetime; empty (holding none) when the wait was stopped.
    class Turn {
    public:
        Turn() = default;
        explicit Turn(RequestGate& gate) : m_pGate(&gate) {}
        Turn(Turn&& other) noexcept : m_pGate(std::exchange(other.m_pGate, nullptr)) {}
        Turn& operator=(Turn&&) = delete;
        ~Turn() {
            if (m_pGate != nullptr) m_pGate->Release();
        }
        [[nodiscard]] explicit operator bool() const { return m_pGate != nullptr; }

    private:
        RequestGate* m_pGate = nullptr;
    };

    class Wait;
    // `co_await gate.Take(stop)` waits for a free turn, or until `stop` is requested.
    [[nodiscard]] Wait Take(std::stop_token stop);

private:
    // A job waiting for a turn; `granted` is set under the gate's lock when a turn is handed to it.
    struct Waiter {
        std::shared_ptr<Wakeup> wakeup;
        bool granted = false;
    };

    // Under the lock: takes a free turn; false when none is free.
    [[nodiscard]] bool TakeFree();
    void Release();
    void Withdraw(const std::shared_ptr<Waiter>& waiter);

    WriterPool& m_pool;
    std::mutex m_mutex;
    size_t m_nFree;
    std::deque<std::shared_ptr<Waiter>> m_waiters;
};

class RequestGate::Wait {
public:
    Wait(RequestGate& gate, std::stop_token stop) : m_gate(gate), m_stop(std::move(stop)) {}

    bool await_ready();
    bool await_suspend(std::coroutine_handle<> handle);
    Turn await_resume();

private:
    RequestGate& m_gate;
    std::stop_token m_stop;
    bool m_bTaken = false;
    std::shared_ptr<Waiter> m_pWaiter;
    std::optional<std::stop_callback<std::function<void()>>> m_onStop;
};

}  // namespace vantrel
