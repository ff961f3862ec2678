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

// A reader held for a long booking goes on at once when the limit changes or it is stopped.
TEST(SpeedLimitTest, AChangeOrAStopEndsTheWaitAtOnce) {
    SpeedLimit limit;
    limit.SetBytesPerSecond(1);
    std::stop_source never;
    EXPECT_FALSE(limit.Pace(0, never.get_token()));  // nothing to hold

    // A day's booking at any of these rates: only a change can end it. The change is made
    // again until it comes after the booking.
    auto held =
        std::async(std::launch::async, [&] { return limit.Pace(100'000, never.get_token()); });
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    for (int64_t rate = 2; held.wait_for(10ms) != std::future_status::ready; ++rate) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        limit.SetBytesPerSecond(rate);
    }
    EXPECT_TRUE(held.get());

    std::stop_source stop;
    auto stopped =
        std::async(std::launch::async, [&] { return limit.Pace(100'000, stop.get_token()); });
    stop.request_stop();
    ASSERT_EQ(stopped.wait_for(30s), std::future_status::ready);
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
