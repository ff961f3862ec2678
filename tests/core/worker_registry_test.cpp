/*
 * Checks WorkerRegistry, which runs functions that take a stop_token, counts those still running,
 * stops one or all of them, joins them within a timeout, and refuses new work once closed. Latches
 * make sure workers are inside their functions before the counts are checked. One test has workers
 * start further workers through the same registry.
 */
#include "core/runtime/worker_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <latch>

#include "support/spin_until.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// Waits on the stop token without polling.
void WaitForStop(std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // The predicate is always false, so this returns only when a stop is requested, which the
    // stop_token overload wakes on.
    wake.wait(lock, stop, [] { return false; });
}

TEST(WorkerRegistryTest, StopAllEndsEveryWorkerAndJoinAllJoinsThem) {
    WorkerRegistry registry;
    // Running is checked only after all 20 workers are inside their functions.
    std::latch started(20);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(registry.Start([&](std::stop_token stop) {
            started.count_down();
            WaitForStop(stop);
        }));
    }
    started.wait();
    EXPECT_EQ(registry.Running(), 20u);
    // The workers are still blocked, so a 1 ms join must time out.
    EXPECT_FALSE(registry.JoinAll(1ms));
    registry.RequestStopAll();
    EXPECT_TRUE(registry.JoinAll(30s));
    EXPECT_EQ(registry.Running(), 0u);
}

TEST(WorkerRegistryTest, StopsOneWorkerAndRefusesWorkOnceClosed) {
    WorkerRegistry registry;
    std::atomic<bool> firstEnded = false;
    std::latch bothStarted(2);
    const auto first = registry.Start([&](std::stop_token stop) {
        bothStarted.count_down();
        WaitForStop(stop);
        firstEnded = true;
    });
    ASSERT_TRUE(registry.Start([&](std::stop_token stop) {
        bothStarted.count_down();
        WaitForStop(stop);
    }));
    bothStarted.wait();
    registry.RequestStop(*first);
    // The count falls asynchronously. Since firstEnded is then expected to be true, the count
    // drops only after the worker's function has returned.
    ASSERT_TRUE(test::SpinUntil([&] { return registry.Running() == 1u; }));
    EXPECT_TRUE(firstEnded);
    registry.Close();
    EXPECT_FALSE(registry.Start([](std::stop_token) {}));
}

TEST(WorkerRegistryTest, WorkersMayStartWorkers) {
    std::atomic<int> ran = 0;
    {
        WorkerRegistry registry;
        // The workers capture chain and the registry by reference, so JoinAll runs inside this
        // scope before either is destroyed. chain(50) counts down to 0, starting 51 workers in
        // all.
        std::function<void(int)> chain = [&](int left) {
            (void)registry.Start([&, left](std::stop_token) {
                ++ran;
                if (left > 0) chain(left - 1);
            });
        };
        chain(50);
        ASSERT_TRUE(test::SpinUntil([&] { return ran >= 51; }));
        EXPECT_TRUE(registry.JoinAll(30s));
    }
    EXPECT_EQ(ran, 51);
}

}  // namespace
}  // namespace vantrel
