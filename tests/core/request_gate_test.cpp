#include "core/search/request_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "core/runtime/task.h"
#include "core/runtime/writer_pool.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// What the jobs of a test did with their turns, in order: "took 3", "gave up 5", "ended 3".
class Log {
public:
    // Tells the waiting test under the lock: the last line may end the test, and the log with it.
    void Add(const std::string& line) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(line);
        m_changed.notify_all();
    }
    // Waits until `count` lines have been logged; false when the bound passes first.
    bool WaitFor(size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 20s, [&] { return m_lines.size() >= count; });
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

// Takes a turn and holds it until `hold` is stopped.
Task<> TakeAndHold(RequestGate& gate, int index, std::stop_token wait, std::stop_token hold,
                   Log& log) {
    const RequestGate::Turn turn = co_await gate.Take(wait);
    if (!turn) {
        log.Add("gave up " + std::to_string(index));
        co_return;
    }
    log.Add("took " + std::to_string(index));
    (void)co_await WriterPool::Shared().SleepFor(std::chrono::hours(1), hold);
}

// Four turns among six jobs: the first four take theirs at once, a waiting job that is stopped
// gives up without one, and a turn given back goes to the job that has waited longest.
TEST(RequestGateTest, TurnsGoInTheOrderAskedAndAStoppedWaitTakesNone) {
    RequestGate gate(4);
    Log log;
    constexpr int kJobs = 6;
    std::array<std::stop_source, kJobs> waits;
    std::array<std::stop_source, kJobs> holds;
    for (int i = 0; i < kJobs; ++i)
        StartDetached(TakeAndHold(gate, i, waits[i].get_token(), holds[i].get_token(), log),
                      [&log, i] { log.Add("ended " + std::to_string(i)); });
    ASSERT_TRUE(log.WaitFor(4));
    waits[5].request_stop();
    ASSERT_TRUE(log.WaitFor(6));
    holds[0].request_stop();
    ASSERT_TRUE(log.WaitFor(8));
    for (std::stop_source& hold : holds) hold.request_stop();
    ASSERT_TRUE(log.WaitFor(12));
    std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(
        std::vector<std::string>(lines.begin(), lines.begin() + 6),
        (std::vector<std::string>{"took 0", "took 1", "took 2", "took 3", "gave up 5", "ended 5"}));
    // Job 0 ends as job 4 goes on with the turn it gave back, on another thread of the pool.
    std::sort(lines.begin() + 6, lines.begin() + 8);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 8),
              (std::vector<std::string>{"ended 0", "took 4"}));
}

}  // namespace
}  // namespace vantrel
