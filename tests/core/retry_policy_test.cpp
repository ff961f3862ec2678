/*
 * Tests RetryPolicy: the delay before each retry, how a Retry-After value becomes a wait, and
 * which HTTP statuses and curl codes count as transient.
 */
#include "core/transfer/retry_policy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vantrel {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RetryPolicyTest, BackOffDoublesWithAFifthOfJitterAtMost) {
    for (int retry = 1; retry <= RetryPolicy::kMaxRetries; ++retry) {
        // The base doubles from one second. A jitter value in [0, 1) adds up to a fifth, e.g.
        // retry 3 has a 4000 ms base, so 0.5 gives 4400 ms.
        const milliseconds base = seconds(1 << (retry - 1));
        EXPECT_EQ(RetryPolicy::BackOff(retry, 0.0), base);
        EXPECT_EQ(RetryPolicy::BackOff(retry, 0.5), base * 11 / 10);
        EXPECT_LT(RetryPolicy::BackOff(retry, 0.999), base * 6 / 5);
    }
}

TEST(RetryPolicyTest, RetryAfterInSecondsOrAsADate) {
    // Sun, 06 Nov 1994 08:49:37 GMT
    const std::time_t now = 784111777;
    const struct {
        std::string value;
        std::optional<milliseconds> wait;
    } cases[] = {
        {"2", seconds(2)},
        {"0", seconds(0)},
        {"86400", seconds(600)},  // at most ten minutes
        {"Sun, 06 Nov 1994 08:50:07 GMT", seconds(30)},
        {"Sun, 06 Nov 1994 08:00:00 GMT", seconds(0)},  // already past
        {"-5", std::nullopt},
        {"soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(RetryPolicy::RetryAfter(c.value, now), c.wait);
    }
}

TEST(RetryPolicyTest, OnlyFailuresThatMayPassAreRetried) {
    // 408 and 429 count as transient along with 500, 502, 503 and 504, but 501 does not.
    for (const long status : {408L, 429L, 500L, 502L, 503L, 504L})
        EXPECT_TRUE(RetryPolicy::IsTransient(status)) << status;
    for (const long status : {400L, 401L, 403L, 404L, 410L, 416L, 501L})
        EXPECT_FALSE(RetryPolicy::IsTransient(status)) << status;
    // Failures to connect or receive, partial files and timeouts are retried. A write error, a
    // malformed URL, an abort from a callback or an unsupported protocol are not.
    for (const CURLcode code : {CURLE_COULDNT_CONNECT, CURLE_PARTIAL_FILE, CURLE_RECV_ERROR,
                                CURLE_OPERATION_TIMEDOUT, CURLE_GOT_NOTHING})
        EXPECT_TRUE(RetryPolicy::IsTransient(code)) << code;
    for (const CURLcode code : {CURLE_WRITE_ERROR, CURLE_URL_MALFORMAT, CURLE_ABORTED_BY_CALLBACK,
                                CURLE_UNSUPPORTED_PROTOCOL})
        EXPECT_FALSE(RetryPolicy::IsTransient(code)) << code;
}

}  // namespace
}  // namespace vantrel
