#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "core/runtime/task.h"
#include "core/search/fetch_limits.h"

namespace vantrel {

class CrawlSink;
class LanguagePack;
class RequestGate;

// One JSON answer of a public library's interface (the archive, a music library), asked as a
// polite client asks: it waits for one of the site's turns, and an answer of 429 Too Many
// Requests or 503 Service Unavailable is asked again after the server's Retry-After (seconds or
// an HTTP date) or else after 1, 2 and 4 seconds, at most three times, each wait capped by the
// fetch limits. Every wait is told first, so the site's row can say it was asked to slow down.
// The job that awaits it holds no thread while it waits for a turn, an answer or a retry.
class PoliteFetch {
public:
    static constexpr int kMaxRetries = 3;

    struct Answer {
        std::optional<std::string> body;  // null when it did not load
        std::string failure;              // why, in words; empty when stopped
        long status = 0;                  // the last answer's status; 0 when none arrived
    };
    // Told before each wait: the address asked again and the wait in whole seconds.
    using SlowDownNote = std::function<void(const std::string& url, int64_t seconds)>;

    PoliteFetch(CrawlSink& sink, const LanguagePack& pack, RequestGate& gate,
                const FetchLimits& limits, SlowDownNote slowDown);

    // The body read up to the body cap (one byte more tells a whole answer from one cut off).
    [[nodiscard]] Task<Answer> Fetch(std::string url, std::stop_token stop) const;

    // The wait before retry `retry` (from 1) after `status`; null when the status is not worth
    // another try or the retries are spent.
    [[nodiscard]] static std::optional<std::chrono::milliseconds> RetryWait(
        long status, const std::optional<std::string>& retryAfter, int retry,
        std::chrono::milliseconds cap, std::time_t now);

private:
    CrawlSink& m_sink;
    const LanguagePack& m_pack;
    RequestGate& m_gate;
    const FetchLimits& m_limits;
    SlowDownNote m_slowDown;
};

}  // namespace vantrel
