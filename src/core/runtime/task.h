#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace vantrel {

// A coroutine that a transfer's job is written as: it starts when awaited and hands its result
// to the coroutine that awaits it, which goes on at once on the same thread. A job thus reads
// as the plain steps of its work while it holds no thread of its own between them: where it
// waits (for the engine, a timer, the user's answer) it is suspended and resumed later on the
// writer pool. Nothing is thrown out of a task: an exception ends the program, as it would
// have ended a thread.
template <typename T = void>
class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle done) noexcept {
            const std::coroutine_handle<> next = done.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    struct PromiseBase {
        std::coroutine_handle<> continuation;
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void unhandled_exception() noexcept { std::terminate(); }
    };

    struct promise_type : PromiseBase {
        std::optional<T> value;
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        template <typename U>
        void return_value(U&& result) {
            value.emplace(std::forward<U>(result));
        }
    };

    explicit Task(Handle handle) : m_handle(handle) {}
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task& operator=(Task&&) = delete;
    Task(const Task&) = delete;
    ~Task() {
        if (m_handle) m_handle.destroy();
    }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        m_handle.promise().continuation = awaiting;
        return m_handle;
    }
    T await_resume() { return std::move(*m_handle.promise().value); }

private:
    Handle m_handle;
};

template <>
struct Task<void>::promise_type : Task<void>::PromiseBase {
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    void return_void() noexcept {}
};

template <>
inline void Task<void>::await_resume() {}

// Runs a task to its end with nobody awaiting it, then `done`; the frames go with it. Started
// on the calling thread, it goes on wherever its waits resume it.
template <typename Done>
void StartDetached(Task<> task, Done done) {
    struct Detached {
        struct promise_type {
            Detached get_return_object() noexcept { return {}; }
            std::suspend_never initial_suspend() noexcept { return {}; }
            std::suspend_never final_suspend() noexcept { return {}; }
            void return_void() noexcept {}
            void unhandled_exception() noexcept { std::terminate(); }
        };
    };
    [](Task<> job, Done then) -> Detached {
        co_await job;
        then();
    }(std::move(task), std::move(done));
}

}  // namespace vantrel
