/*
 * Decides whether a failed attempt is worth another, and how long to wait first. Error codes and
 * statuses are sorted by fixed lists. Waits double from one second, with a random part on top. A
 * server's Retry-After, as a count of seconds or a date, becomes a wait capped at kLongestWait.
 */
#include "core/transfer/retry_policy.h"

#include <algorithm>

#include "core/transfer/response_head.h"

namespace vantrel {

bool RetryPolicy::IsTransient(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_PARTIAL_FILE:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_WEIRD_SERVER_REPLY:
            return true;
        default:
            return false;
    }
}

bool RetryPolicy::IsTransient(long status) {
    switch (status) {
        case 408:
        case 429:
        case 500:
        case 502:
        case 503:
        case 504:
            return true;
        default:
            return false;
    }
}

std::chrono::milliseconds RetryPolicy::BackOff(int retry, double jitter) {
    // Retries past kMaxRetries keep the last step, and a retry of 0 or less waits as the first.
    // For example, retry 3 gives shift 2 and a base of 4000 ms; jitter 0.5 adds 0.5 of a fifth,
    // 400 ms, for 4400 ms in all.
    const int shift = std::clamp(retry - 1, 0, kMaxRetries - 1);
    const std::chrono::milliseconds base = std::chrono::seconds(1) * (1 << shift);
    return base + std::chrono::milliseconds(static_cast<int64_t>(
                      static_cast<double>(base.count()) * 0.2 * std::clamp(jitter, 0.0, 1.0)));
}

std::optional<std::chrono::milliseconds> RetryPolicy::RetryAfter(const std::string& value,
                                                                 std::time_t now) {
    std::chrono::seconds wait{0};
    if (const auto seconds = ResponseHead::ParseCount(value)) {
        // Only digits reach here: "120" waits two minutes, and "99999" is capped at ten.
        wait = std::chrono::seconds(std::min<int64_t>(*seconds, kLongestWait.count()));
    } else {
        // A value such as "-5" is not digits only, so it is read as a date and refused when it is
        // none.
        const std::time_t when = curl_getdate(value.c_str(), nullptr);
        if (when == -1) return std::nullopt;
        // A date already passed gives no wait.
        wait = std::chrono::seconds(std::clamp<int64_t>(when - now, 0, kLongestWait.count()));
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(wait);
}

}  // namespace vantrel
