/*
 * Runs work on a fixed set of threads and turns timers into queued work once they are due. Post,
 * At, Cancel, Close and Run share one mutex and one condition variable. Each thread loops in Run:
 * it moves a due timer into the queue, runs queued work with the lock released, and otherwise
 * sleeps until the next due time or a notify. Sleep pairs a timer with a stop callback through a
 * shared Wakeup, whose count down from two lets only the second of the two arrivals resume the
 * coroutine.
 */
#include "core/runtime/writer_pool.h"

#include <algorithm>
#include <system_error>

namespace vantrel {

WriterPool::WriterPool(size_t threads) {
    try {
        // Threads made before a failure stay in m_threads and serve. Each one runs Run until the
        // pool is closed.
        for (size_t i = 0; i < threads; ++i) m_threads.emplace_back([this] { Run(); });
    } catch (const std::system_error&) {
        // Fewer threads serve as well, only slower; none would run nothing, so the calling
        // thread is never left waiting for work that cannot run: see Post and At.
    }
}

WriterPool::~WriterPool() {
    Close();
}

WriterPool& WriterPool::Shared() {
    // A function-local static is built on the first call, and the language makes that first build
    // thread-safe.
    static WriterPool pool;
    return pool;
}

void WriterPool::Post(Work work) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_bClosed && !m_threads.empty()) {
            m_queue.push_back(std::move(work));
            m_changed.notify_one();
            return;
        }
    }
    // This runs outside the lock, so work that posts again or takes the pool's lock does not
    // deadlock on the non-recursive mutex.
    work();  // no thread to run it: it runs here rather than never
}

WriterPool::TimerId WriterPool::At(Clock::time_point when, Work work) {
    TimerId id = 0;
    {
        std::lock_guard lock(m_mutex);
        // The id is drawn even when the work runs at once, so a later Cancel of it finds nothing.
        id = m_nextTimer++;
        if (!m_bClosed && !m_threads.empty()) {
            m_timers.emplace(when, std::make_pair(id, std::move(work)));
            m_changed.notify_one();
            return id;
        }
    }
    work();
    return id;
}

void WriterPool::Cancel(TimerId id) {
    // Declared before the guard, it is destroyed after the guard unlocks, so what the work
    // captured is freed outside the lock.
    Work dropped;  // freed outside the lock
    std::lock_guard lock(m_mutex);
    // This is a linear scan, because the timers are ordered by due time and not by id.
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second.first != id) continue;
        dropped = std::move(it->second.second);
        m_timers.erase(it);
        return;
    }
}

void WriterPool::Close() {
    std::vector<std::thread> threads;
    std::multimap<Clock::time_point, std::pair<TimerId, Work>> timers;
    {
        std::lock_guard lock(m_mutex);
        m_bClosed = true;
        timers.swap(m_timers);
        if (!OwnThread()) threads.swap(m_threads);
        m_changed.notify_all();
    }
    // This runs outside the lock, because the timers' work may call Post or At. On a closed pool
    // those run the work at once.
    for (auto& [when, timer] : timers) timer.second();
    for (std::thread& thread : threads) thread.join();
}

// Under the lock.
bool WriterPool::OwnThread() const {
    return std::any_of(m_threads.begin(), m_threads.end(), [](const std::thread& thread) {
        return thread.get_id() == std::this_thread::get_id();
    });
}

void WriterPool::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        const Clock::time_point now = Clock::now();
        // At most one due timer moves per pass. The loop comes back before it waits, so several
        // due timers are all moved in turn.
        if (!m_timers.empty() && m_timers.begin()->first <= now) {
            m_queue.push_back(std::move(m_timers.begin()->second.second));
            m_timers.erase(m_timers.begin());
        }
        if (!m_queue.empty()) {
            Work work = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            work();
            // This destroys what the work captured before the lock is taken again.
            work = nullptr;
            lock.lock();
            continue;
        }
        // This is reached only with an empty queue, so work queued before Close still runs.
        if (m_bClosed) return;
        if (m_timers.empty()) {
            m_changed.wait(lock);
        } else {
            // A copy: the timer may be cancelled, and its entry freed, while this thread waits.
            const Clock::time_point due = m_timers.begin()->first;
            m_changed.wait_until(lock, due);
        }
    }
}

WriterPool::Sleep WriterPool::SleepFor(std::chrono::nanoseconds span, std::stop_token stop) {
    return Sleep(*this, span, std::move(stop));
}

void Wakeup::Fire() {
    if (!m_bFired.exchange(true)) Arrive(false);
}

void Wakeup::FireOnPool() {
    if (!m_bFired.exchange(true)) Arrive(true);
}

bool Wakeup::Suspended() {
    // m_nMissing starts at 2, and whichever of this and Arrive comes second sees 1. For example, a
    // stop already asked runs Fire inside await_suspend and takes the count from 2 to 1; here 1
    // comes back, so the result is false and the coroutine goes on without suspending.
    return m_nMissing.fetch_sub(1) != 1;
}

void Wakeup::Arrive(bool here) {
    // This is the first of the two arrivals: await_suspend has not ended yet, and its Suspended
    // will return false.
    if (m_nMissing.fetch_sub(1) != 1) return;
    if (here) {
        m_handle.resume();
    } else {
        m_pool.Post([handle = m_handle] { handle.resume(); });
    }
}

bool WriterPool::Sleep::await_suspend(std::coroutine_handle<> handle) {
    auto wakeup = std::make_shared<Wakeup>(m_pool, handle);
    m_timer = m_pool.At(Clock::now() + m_span, [wakeup] { wakeup->FireOnPool(); });
    // If the stop was already asked, the callback runs here at once, before Suspended.
    m_onStop.emplace(m_stop, [wakeup] { wakeup->Fire(); });
    return wakeup->Suspended();
}

bool WriterPool::Sleep::await_resume() {
    // Resetting deregisters the stop callback, and Cancel drops the timer if it is still waiting.
    // The result is true unless a stop has been asked by now.
    m_onStop.reset();
    m_pool.Cancel(m_timer);
    return !m_stop.stop_requested();
}

}  // namespace vantrel
