#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

namespace vantrel {

// The few threads on which every transfer's job runs between its waits: its disk writes,
// fsyncs and renames, its figures and its reports. A job that waits (for the engine, a timer or
// the user) holds none of them. Timers run their work on the same threads when they are due.
class WriterPool {
public:
    using Clock = std::chrono::steady_clock;
    using Work = std::function<void()>;
    using TimerId = uint64_t;

    static constexpr size_t kThreads = 4;

    explicit WriterPool(size_t threads = kThreads);
    // Runs the work queued so far, then joins the threads.
    ~WriterPool();
    WriterPool(const WriterPool&) = delete;
    WriterPool& operator=(const WriterPool&) = delete;

    // The program's pool, started at its first use; each main closes it after the engine.
    [[nodiscard]] static WriterPool& Shared();

    // Without a thread to run it (none could be made, or the pool is closed), the work runs on
    // the caller's thread rather than never.
    void Post(Work work);
    // Runs `work` once `when` has come, unless cancelled before; without a thread, at once on the
    // caller's thread, as nothing could wait for its time.
    TimerId At(Clock::time_point when, Work work);
    void Cancel(TimerId id);
    // Refuses new work, runs the work queued and the timers still waiting (early: no sleep on
    // the pool is left waiting for ever), then joins the threads. From one of the pool's own
    // threads it joins none: its owner's later Close, or the destructor, does.
    void Close();

    // Resumes the awaiting coroutine on the pool after `span`, or at once on a stop: true when
    // the whole span passed.
    class Sleep;
    [[nodiscard]] Sleep SleepFor(std::chrono::nanoseconds span, std::stop_token stop);

private:
    void Run();
    [[nodiscard]] bool OwnThread() const;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Work> m_queue;
    std::multimap<Clock::time_point, std::pair<TimerId, Work>> m_timers;
    TimerId m_nextTimer = 1;
    bool m_bClosed = false;
    std::vector<std::thread> m_threads;
};

// What a suspended coroutine and whatever wakes it share: it is resumed once, on the pool, when
// it has been woken and its suspension is complete, whichever comes last, so a wake that comes
// while it is still being suspended never resumes it twice or too early.
class Wakeup {
public:
    Wakeup(WriterPool& pool, std::coroutine_handle<> handle) : m_pool(pool), m_handle(handle) {}

    // Any number of times, from any thread; only the first counts.
    void Fire();
    // The same from one of the pool's own threads, where the coroutine goes on at once instead
    // of waiting for its turn again. The caller touches nothing the coroutine may end after it.
    void FireOnPool();
    // The end of await_suspend: false when the wake came first and the coroutine goes on at
    // once instead of being suspended.
    [[nodiscard]] bool Suspended();

private:
    void Arrive(bool here);

    WriterPool& m_pool;
    std::coroutine_handle<> m_handle;
    std::atomic<bool> m_bFired = false;
    std::atomic<int> m_nMissing = 2;
};

class WriterPool::Sleep {
public:
    Sleep(WriterPool& pool, std::chrono::nanoseconds span, std::stop_token stop)
        : m_pool(pool), m_span(span), m_stop(std::move(stop)) {}

    bool await_ready() const { return m_span <= std::chrono::nanoseconds::zero(); }
    bool await_suspend(std::coroutine_handle<> handle);
    bool await_resume();

private:
    WriterPool& m_pool;
    std::chrono::nanoseconds m_span;
    std::stop_token m_stop;
    TimerId m_timer = 0;
    std::optional<std::stop_callback<std::function<void()>>> m_onStop;
};

}  // namespace vantrel
