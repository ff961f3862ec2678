/*
 * Derives one download's progress, rate and remaining time from the running byte total and the
 * injected steady clock. Bytes that were already there at construction are the baseline. Each
 * UpdateStatistics call checks for a new whole percent. Once more than kRateInterval has passed
 * since the last rate, it also measures the rate over that window, reports the total regardless of
 * percent, and estimates the time left from the average since construction.
 */
#include "core/transfer/transfer_statistics.h"

#include <algorithm>
#include <utility>

#include "core/transfer/transfer_figures.h"

namespace vantrel {
namespace {

constexpr std::chrono::milliseconds kRateInterval{1000};

double Milliseconds(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

}  // namespace

TransferStatistics::TransferStatistics(const LanguagePack& texts, SteadyNow now,
                                       std::optional<int64_t> length, int64_t start)
    : m_texts(texts),
      m_now(std::move(now)),
      m_length(length),
      m_nStart(start),
      m_nBytesAtLastTime(start) {
    // Both marks start at construction, so the first rate comes more than a second after it.
    m_start = m_lastTime = m_now();
    // Seeding the percent from start means a resumed download reports its first progress only at
    // the next whole percent, for example 51 when 500 of 1000 bytes were already there.
    if (m_length && *m_length > 0)
        m_nLastPercent = static_cast<int64_t>(static_cast<double>(start) * 100.0 /
                                              static_cast<double>(*m_length));
}

TransferStatistics::Update TransferStatistics::UpdateStatistics(int64_t total) {
    Update update;
    update.progress = Progress(total);
    const TimePoint now = m_now();
    // The comparison is <=, so exactly 1000 ms still waits for a later call.
    if (now - m_lastTime <= kRateInterval) return update;

    // For example, 512,000 bytes in 1,250 ms gives 409.6 bytes per millisecond, which FormatRate
    // shows as "410" kilobytes per second.
    const double rate =
        static_cast<double>(total - m_nBytesAtLastTime) / Milliseconds(now - m_lastTime);
    update.rate = FormatRate(m_texts, rate);
    update.progress = total;
    m_lastTime = now;
    m_nBytesAtLastTime = total;
    // Requiring total > m_nStart keeps TimeLeft's divisor above zero.
    if (m_length && total > m_nStart) update.timeLeft = TimeLeft(now, total);
    return update;
}

std::optional<int64_t> TransferStatistics::Progress(int64_t total) {
    // With an unknown or zero length there is no percent, so progress only comes with the rate.
    if (!m_length || *m_length <= 0) return std::nullopt;
    const auto percent =
        static_cast<int64_t>(static_cast<double>(total) * 100.0 / static_cast<double>(*m_length));
    if (percent == m_nLastPercent) return std::nullopt;
    m_nLastPercent = percent;
    return total;
}

// From the average speed since the start, not from the last rate, so the estimate stays calm.
std::string TransferStatistics::TimeLeft(TimePoint now, int64_t total) const {
    // Bytes beyond the announced length give 0 left instead of a negative count.
    const int64_t left = std::max<int64_t>(*m_length - total, 0);
    // For example, 1,000,000 new bytes in 10,000 ms with 3,000,000 left gives 30 seconds.
    const double seconds = Milliseconds(now - m_start) / static_cast<double>(total - m_nStart) *
                           static_cast<double>(left) * 0.001;
    return FormatTimeLeft(m_texts, static_cast<int64_t>(seconds), static_cast<uint64_t>(total),
                          static_cast<uint64_t>(*m_length));
}

}  // namespace vantrel
