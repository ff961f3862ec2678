#pragma once

#include <atomic>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

#include "core/runtime/writer_pool.h"

namespace vantrel {

// `co_await Reply<T>(pool, ask, stop)` hands `ask` a callback and waits, holding no thread, until
// the callback is called with the reply (once, from any thread) or the stop comes, which gives
// T{}; the job goes on on the pool. An answer after the stop is ignored: the callback may
// outlive the job.
template <typename T>
class Reply {
public:
    using Answer = std::function<void(T)>;
    using Ask = std::function<void(Answer)>;

    Reply(WriterPool& pool, Ask ask, std::stop_token stop = {})
        : m_pool(pool), m_ask(std::move(ask)), m_stop(std::move(stop)) {}

    bool await_ready() const { return false; }
    bool await_suspend(std::coroutine_handle<> handle) {
        auto wakeup = std::make_shared<Wakeup>(m_pool, handle);
        m_ask([wakeup, state = m_state](T reply) {
            if (state->settled.exchange(true)) return;
            state->value = std::move(reply);
            wakeup->Fire();
        });
        m_onStop.emplace(m_stop, [wakeup, state = m_state] {
            if (!state->settled.exchange(true)) wakeup->Fire();
        });
        return wakeup->Suspended();
    }
    T await_resume() {
        m_onStop.reset();
        return std::move(m_state->value);
    }

private:
    struct State {
        std::atomic<bool> settled = false;  // answered or stopped: the first counts
        T value{};
    };

    WriterPool& m_pool;
    Ask m_ask;
    std::stop_token m_stop;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::optional<std::stop_callback<std::function<void()>>> m_onStop;
};

}  // namespace vantrel
