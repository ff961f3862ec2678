#include "core/transfer/total_rate.h"

#include <algorithm>

namespace vantrel {

TotalRate::TotalRate(std::chrono::milliseconds span) : m_span(span) {}

// Reports older than two spans before the newest are never read again: the span ends at most
// one span before the newest report of a download that still reports.
void TotalRate::Received(uint64_t key, int64_t bytes, TimePoint at) {
    Samples& samples = m_downloads[key];
    if (!samples.empty() && at < samples.back().at) return;
    samples.push_back({at, bytes});
    while (samples.size() > 2 && samples[1].at <= at - 2 * m_span) samples.pop_front();
}

void TotalRate::Forget(uint64_t key) {
    m_downloads.erase(key);
}

double TotalRate::BytesAt(const Samples& samples, TimePoint at) {
    if (at <= samples.front().at) return static_cast<double>(samples.front().bytes);
    if (at >= samples.back().at) return static_cast<double>(samples.back().bytes);
    const auto after = std::ranges::find_if(samples, [at](const Sample& s) { return s.at > at; });
    const Sample& before = *(after - 1);
    const double share = std::chrono::duration<double>(at - before.at) /
                         std::chrono::duration<double>(after->at - before.at);
    return static_cast<double>(before.bytes) +
           share * static_cast<double>(after->bytes - before.bytes);
}

// A download whose last report is older than the span has stopped reporting (it stalls or
// waits): it does not hold the end back.
TotalRate::TimePoint TotalRate::SpanEnd(TimePoint now) const {
    TimePoint end = now;
    for (const auto& [key, samples] : m_downloads) {
        const TimePoint last = samples.back().at;
        if (last >= now - m_span) end = std::min(end, last);
    }
    return end;
}

double TotalRate::BytesPerMs(TimePoint now) const {
    if (m_downloads.empty()) return 0;
    const TimePoint end = SpanEnd(now);
    const TimePoint start = end - m_span;
    double bytes = 0;
    for (const auto& [key, samples] : m_downloads)
        bytes += BytesAt(samples, end) - BytesAt(samples, start);
    return std::max(0.0, bytes) / std::chrono::duration<double, std::milli>(m_span).count();
}

}  // namespace vantrel
