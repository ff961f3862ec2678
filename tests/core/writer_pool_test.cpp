#include "core/runtime/writer_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "core/runtime/task.h"
#include "core/runtime/worker_registry.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// A job that sleeps on the pool, then ends.
Task<> Sleeper(WriterPool& pool, std::chrono::nanoseconds span, std::stop_token stop) {
    (void)co_await pool.SleepFor(span, std::move(stop));
}

// A pool without a thread (none could be made, or it is closed) still ends a sleep: the work it
// cannot queue runs on the caller's thread, timers included, instead of never.
TEST(WriterPoolTest, APoolWithoutThreadsStillEndsASleep) {
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "no thread");
        auto pool = std::make_unique<WriterPool>(closed ? 1 : 0);
        if (closed) pool->Close();
        std::promise<void> ended;
        StartDetached(Sleeper(*pool, 10ms, {}), [&ended] { ended.set_value(); });
        EXPECT_EQ(ended.get_future().wait_for(10s), std::future_status::ready);
    }
}

// The registry's stop reaches a job that sleeps on a pool without threads: the job ends on the
// stopping thread and reports its end to the registry, which must not hold its lock meanwhile.
TEST(WriterPoolTest, ARegistryOnAPoolWithoutThreadsStopsItsJobs) {
    WriterPool pool(0);
    auto registry = std::make_unique<WorkerRegistry>(pool);
    ASSERT_TRUE(registry->StartJob([&pool](std::stop_token stop) -> Task<> {
        (void)co_await pool.SleepFor(1h, std::move(stop));
    }));
    std::promise<void> gone;
    std::thread closer([&] {
        registry->RequestStopAll();
        EXPECT_TRUE(registry->JoinAll(10s));
        registry.reset();
        gone.set_value();
    });
    const bool ended = gone.get_future().wait_for(10s) == std::future_status::ready;
    EXPECT_TRUE(ended);
    if (ended) {
        closer.join();
    } else {
        closer.detach();  // deadlocked: left behind so the other tests can run
        (void)registry.release();
    }
}

// Work on one of the pool's own threads may close it: the pool refuses work from then on and
// its owner joins the threads later.
TEST(WriterPoolTest, CloseFromAPoolThreadRefusesWorkAndJoinsLater) {
    auto pool = std::make_unique<WriterPool>(2);
    std::promise<void> closed;
    pool->Post([&] {
        pool->Close();
        closed.set_value();
    });
    ASSERT_EQ(closed.get_future().wait_for(10s), std::future_status::ready);
    std::thread::id ranOn;
    pool->Post([&ranOn] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    pool.reset();
}

}  // namespace
}  // namespace vantrel
