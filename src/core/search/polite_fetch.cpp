/*
 * Fetches one answer under a site's request gate, retrying on 429 and 503. Fetch takes a turn and
 * keeps it through every try and wait, reads each try through a PageFetch, and asks the static
 * RetryWait whether, and how long, to wait before the next.
 */
#include "core/search/polite_fetch.h"

#include <algorithm>

#include "core/runtime/writer_pool.h"
#include "core/search/page_fetch.h"
#include "core/search/request_gate.h"
#include "core/transfer/retry_policy.h"

namespace vantrel {

PoliteFetch::PoliteFetch(CrawlSink& sink, const LanguagePack& pack, RequestGate& gate,
                         const FetchLimits& limits, SlowDownNote slowDown)
    : m_sink(sink), m_pack(pack), m_gate(gate), m_limits(limits), m_slowDown(std::move(slowDown)) {}

std::optional<std::chrono::milliseconds> PoliteFetch::RetryWait(
    long status, const std::optional<std::string>& retryAfter, int retry,
    std::chrono::milliseconds cap, std::time_t now) {
    // Retries 1 to 3 get a wait, so at most four requests go out.
    if ((status != 429 && status != 503) || retry > kMaxRetries) return std::nullopt;
    std::optional<std::chrono::milliseconds> wait;
    // A Retry-After that cannot be read falls back to the back-off.
    if (retryAfter) wait = RetryPolicy::RetryAfter(*retryAfter, now);
    if (!wait) wait = RetryPolicy::BackOff(retry, 0.0);
    // A Retry-After of 120 s under a 30 s cap waits 30 s.
    return std::min(*wait, cap);
}

Task<PoliteFetch::Answer> PoliteFetch::Fetch(std::string url, std::stop_token stop) const {
    const RequestGate::Turn turn = co_await m_gate.Take(stop);
    // Stopped before a turn came: an empty answer.
    if (!turn) co_return Answer{};
    PageFetch fetch(m_sink, m_pack, m_limits, stop, PageFetch::Steps::Opening);
    for (int retry = 1;; ++retry) {
        // One byte past the cap tells a whole answer from one cut off.
        FetchedPage page = co_await fetch.Fetch(url, m_limits.bodyCap + 1);
        Answer answer;
        answer.status = page.nStatus;
        if (page.bLoaded)
            answer.body = std::move(page.body);
        else
            answer.failure = std::move(page.strFailure);
        std::optional<std::string> retryAfter;
        if (!page.strRetryAfter.empty()) retryAfter = page.strRetryAfter;
        const auto wait = RetryWait(page.nStatus, retryAfter, retry, m_limits.longestPoliteWait,
                                    std::time(nullptr));
        if (answer.body || !wait || stop.stop_requested()) co_return answer;
        // Rounded up, so a 1500 ms wait is told as 2 seconds.
        if (m_slowDown) m_slowDown(url, std::chrono::ceil<std::chrono::seconds>(*wait).count());
        // An interrupted sleep drops the last failure and returns an empty answer.
        if (!co_await WriterPool::Shared().SleepFor(*wait, stop)) co_return Answer{};
    }
}

}  // namespace vantrel
