#pragma once

#include <curl/curl.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace vantrel {

// When a failed download attempt is tried again, and after how long: up to five more times,
// after 1, 2, 4, 8 and 16 seconds with up to a fifth added at random so that many downloads of
// one server do not come back at the same moment, or as long as the server asked for.
class RetryPolicy {
public:
    static constexpr int kMaxRetries = 5;
    static constexpr std::chrono::seconds kLongestWait{600};

    // A broken or stalled connection, or no connection at all; not a full disk or a bad address.
    [[nodiscard]] static bool IsTransient(CURLcode code);
    // Time-out, too many requests, and the server errors that usually pass.
    [[nodiscard]] static bool IsTransient(long status);

    // The wait before retry `retry` (1 for the first); `jitter` in [0, 1).
    [[nodiscard]] static std::chrono::milliseconds BackOff(int retry, double jitter);
    // A Retry-After value (seconds or an HTTP date) as a wait from `now`, at most kLongestWait;
    // null when it is neither.
    [[nodiscard]] static std::optional<std::chrono::milliseconds> RetryAfter(
        const std::string& value, std::time_t now);
};

}  // namespace vantrel
