#include "core/transfer/speed_limit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// The reads of all downloads share one schedule: each waits for the bytes booked before it,
// time nobody used is not saved up for a burst, and a new limit starts the schedule afresh.
TEST(SpeedLimitTest, ReadsAreBookedOneAfterAnotherAtTheLimit) {
    std::chrono::steady_clock::time_point now{};
    SpeedLimit limit([&] { return now; });
    EXPECT_EQ(limit.Book(1'000'000), 0ns);  // no limit yet

    limit.SetBytesPerSecond(1000);
    EXPECT_EQ(limit.Book(500), 500ms);
    EXPECT_EQ(limit.Book(500), 1000ms);  // another download's read comes after the first
    now += 400ms;
    EXPECT_EQ(limit.Book(100), 700ms);
    now += 10s;
    EXPECT_EQ(limit.Book(100), 100ms);  // ten idle seconds buy no burst

    limit.SetBytesPerSecond(4000);
    EXPECT_EQ(limit.Book(1000), 250ms);
    limit.SetBytesPerSecond(0);
    EXPECT_EQ(limit.Book(1000), 0ns);
    EXPECT_EQ(limit.BytesPerSecond(), 0);
}

// A change of the limit starts its schedule afresh, and a reader waiting out a long booking
// sees that it changed.
TEST(SpeedLimitTest, AChangeStartsTheScheduleAfresh) {
    SpeedLimit limit;
    limit.SetBytesPerSecond(1);
    EXPECT_EQ(limit.Book(0), 0ns);  // nothing to hold
    EXPECT_GT(limit.Book(100'000), 24h);
    const uint64_t generation = limit.Generation();
    limit.SetBytesPerSecond(100'000);
    EXPECT_NE(limit.Generation(), generation);
    EXPECT_LE(limit.Book(100'000), 1s);
}

TEST(SpeedLimitTest, RatesAreReadAsCurlAndWgetWriteThem) {
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"0", 0},
        {"1000", 1000},
        {"200K", 204'800},
        {"200k", 204'800},
        {"1.5M", 1'572'864},
        {"2m", 2'097'152},
        {"1G", 1'073'741'824},
        {"0.5K", 512},
        {"", std::nullopt},
        {"K", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"5KB", std::nullopt},
        {"5 K", std::nullopt},
        {"1e3", std::nullopt},
        {"9999999999G", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SpeedLimit::ParseRate(text), expected) << text;
    }
}

}  // namespace
}  // namespace vantrel
