#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "core/app/writer_pool.h"

namespace vantrel {

// `co_await Reply<T>(pool, ask)` hands `ask` a callback and waits, holding no thread, until the
// callback is called with the reply (once, from any thread); the job goes on on the pool.
template <typename T>
class Reply {
public:
    using Answer = std::function<void(T)>;
    using Ask = std::function<void(Answer)>;

    Reply(WriterPool& pool, Ask ask) : m_pool(pool), m_ask(std::move(ask)) {}

    bool await_ready() const { return false; }
    bool await_suspend(std::coroutine_handle<> handle) {
        auto wakeup = std::make_shared<Wakeup>(m_pool, handle);
        m_ask([wakeup, value = m_value](T reply) {
            *value = std::move(reply);
            wakeup->Fire();
        });
        return wakeup->Suspended();
    }
    T await_resume() { return std::move(*m_value); }

private:
    WriterPool& m_pool;
    Ask m_ask;
    std::shared_ptr<T> m_value = std::make_shared<T>();
};

}  // namespace vantrel
