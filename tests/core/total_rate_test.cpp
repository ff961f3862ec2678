#include "core/transfer/total_rate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using TimePoint = TotalRate::TimePoint;

// One download as the rows report it: a steady rate, a report about once a second at a
// moment of its own, from `from` until `until`.
struct Row {
    int64_t bytesPerSecond;
    std::chrono::milliseconds period;
    std::chrono::milliseconds phase;
    int64_t kept = 0;  // bytes there before it started (a resumed download)
    std::chrono::milliseconds from = 0ms;
    std::chrono::milliseconds until = 3600s;
};

struct Case {
    std::string name;
    std::vector<Row> rows;
    // From this moment on, every whole second the total is this many bytes a second.
    std::chrono::milliseconds steadyFrom;
    int64_t expected;
};

constexpr int64_t k33 = 33 * 1024;

// The rows report on a fake clock for half a minute; the total read each second, as the
// status bar reads it, must be their sum once they all count, without a jump.
TEST(TotalRateTest, SumsTheRowsOverOneSpanWithoutJumps) {
    const std::vector<Case> cases = {
        {"six steady rows reporting at moments of their own",
         {{k33, 1000ms, 0ms},
          {k33, 1010ms, 170ms},
          {k33, 1040ms, 330ms},
          {k33, 1090ms, 500ms},
          {k33, 1003ms, 640ms},
          {k33, 1100ms, 910ms}},
         5s,
         6 * k33},
        {"rows of different rates",
         {{10'000, 1000ms, 100ms}, {250'000, 1020ms, 600ms}, {1'000, 1070ms, 900ms}},
         5s,
         261'000},
        {"a resumed row adds its rate, not the bytes it had",
         {{k33, 1000ms, 0ms}, {k33, 1030ms, 400ms, 50'000'000}},
         5s,
         2 * k33},
        {"a row that starts late counts once it has a span of reports",
         {{k33, 1000ms, 0ms}, {k33, 1050ms, 300ms, 0, 10s}},
         15s,
         2 * k33},
        {"a row that stops reporting counts no more",
         {{k33, 1000ms, 0ms}, {k33, 1050ms, 300ms, 0, 0ms, 10s}},
         15s,
         k33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TotalRate total;
        const TimePoint origin{std::chrono::hours(1)};
        std::vector<std::chrono::milliseconds> next;
        for (const Row& row : c.rows) next.push_back(row.from + row.phase);
        for (auto t = 0ms; t <= 30s; t += 10ms) {
            for (size_t i = 0; i < c.rows.size(); ++i) {
                const Row& row = c.rows[i];
                if (t < next[i] || t >= row.until) continue;
                const int64_t bytes = row.kept + row.bytesPerSecond * (t - row.from).count() / 1000;
                total.Received(i, bytes, origin + t);
                next[i] = t + row.period;
            }
            if (t < c.steadyFrom || t.count() % 1000 != 0) continue;
            const double perSecond = total.BytesPerMs(origin + t) * 1000;
            EXPECT_NEAR(perSecond, static_cast<double>(c.expected), c.expected * 0.01)
                << "at " << t.count() << " ms";
        }
    }
}

TEST(TotalRateTest, ForgottenRowsAndNoRowsCountNothing) {
    TotalRate total;
    const TimePoint origin{std::chrono::hours(1)};
    EXPECT_EQ(total.BytesPerMs(origin), 0);
    for (int second = 0; second <= 5; ++second) {
        total.Received(1, second * 3000, origin + std::chrono::seconds(second));
        total.Received(2, second * 1000, origin + std::chrono::seconds(second));
    }
    EXPECT_DOUBLE_EQ(total.BytesPerMs(origin + 5s), 4.0);
    total.Forget(1);
    EXPECT_DOUBLE_EQ(total.BytesPerMs(origin + 5s), 1.0);
    total.Forget(2);
    EXPECT_EQ(total.BytesPerMs(origin + 5s), 0);
}

}  // namespace
}  // namespace vantrel
