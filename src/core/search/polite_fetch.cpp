#include "core/search/polite_fetch.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "core/search/http_con.h"
#include "core/search/request_gate.h"
#include "core/transfer/retry_policy.h"

namespace vantrel {

namespace {

constexpr size_t kPieceSize = 64 * 1024;

// Waits `span` unless stopped first; false when stopped.
bool WaitUnlessStopped(std::chrono::milliseconds span, const std::stop_token& stop) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait_for(lock, stop, span, [] { return false; });
    return !stop.stop_requested();
}

}  // namespace

struct PoliteFetch::Attempt {
    Answer answer;
    long status = 0;
    std::optional<std::string> retryAfter;
};

PoliteFetch::PoliteFetch(CrawlSink& sink, const LanguagePack& pack, RequestGate& gate,
                         const FetchLimits& limits, SlowDownNote slowDown)
    : m_sink(sink), m_pack(pack), m_gate(gate), m_limits(limits), m_slowDown(std::move(slowDown)) {}

std::optional<std::chrono::milliseconds> PoliteFetch::RetryWait(
    long status, const std::optional<std::string>& retryAfter, int retry,
    std::chrono::milliseconds cap, std::time_t now) {
    if ((status != 429 && status != 503) || retry > kMaxRetries) return std::nullopt;
    std::optional<std::chrono::milliseconds> wait;
    if (retryAfter) wait = RetryPolicy::RetryAfter(*retryAfter, now);
    if (!wait) wait = RetryPolicy::BackOff(retry, 0.0);
    return std::min(*wait, cap);
}

PoliteFetch::Answer PoliteFetch::Fetch(const std::string& url, const std::stop_token& stop) const {
    const RequestGate::Turn turn = m_gate.Take(stop);
    if (!turn) return {};
    for (int retry = 1;; ++retry) {
        Attempt attempt = FetchOnce(url, stop);
        const auto wait = RetryWait(attempt.status, attempt.retryAfter, retry,
                                    m_limits.longestPoliteWait, std::time(nullptr));
        if (attempt.answer.body || !wait || stop.stop_requested()) return attempt.answer;
        if (m_slowDown) m_slowDown(url, std::chrono::ceil<std::chrono::seconds>(*wait).count());
        if (!WaitUnlessStopped(*wait, stop)) return {};
    }
}

PoliteFetch::Attempt PoliteFetch::FetchOnce(const std::string& url,
                                            const std::stop_token& stop) const {
    CHTTPCon connection(m_sink, m_pack, stop, m_limits.timeouts);
    Attempt attempt;
    const bool opened = connection.OpenURL(url);
    attempt.status = connection.Status();
    attempt.answer.status = attempt.status;
    attempt.retryAfter = connection.Header("Retry-After");
    if (!opened) {
        attempt.answer.failure = stop.stop_requested() ? std::string() : connection.FailureText();
        return attempt;
    }
    std::string body;
    std::string piece(kPieceSize, '\0');
    while (body.size() <= m_limits.bodyCap && !stop.stop_requested()) {
        const size_t read = connection.Read(piece.data(), piece.size());
        if (read == 0) break;
        body.append(piece, 0, read);
    }
    if (connection.Failed() || stop.stop_requested())
        attempt.answer.failure = stop.stop_requested() ? std::string() : connection.FailureText();
    else
        attempt.answer.body = std::move(body);
    return attempt;
}

}  // namespace vantrel
