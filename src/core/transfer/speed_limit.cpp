/*
 * Spreads the reads of all callers over one rate in bytes per second. Each Book reserves time for
 * its bytes after any already booked and returns how long the caller should wait. A rate of zero
 * books nothing. ParseRate reads a rate as typed, with an optional binary k, m or g.
 */
#include "core/transfer/speed_limit.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vantrel {

SpeedLimit::SpeedLimit(SteadyNow now) : m_now(std::move(now)) {}

void SpeedLimit::SetBytesPerSecond(int64_t rate) {
    std::lock_guard lock(m_mutex);
    // A negative rate is stored as zero, which Book treats as no limit.
    m_nRate = std::max<int64_t>(rate, 0);
    // A new rate starts from the present, not from time booked at the old one. Generation counts
    // these changes.
    m_booked = {};
    ++m_nGeneration;
}

int64_t SpeedLimit::BytesPerSecond() const {
    std::lock_guard lock(m_mutex);
    return m_nRate;
}

std::chrono::nanoseconds SpeedLimit::Book(size_t bytes) {
    std::lock_guard lock(m_mutex);
    if (m_nRate == 0) return {};
    const TimePoint now = m_now();
    const std::chrono::nanoseconds span(
        static_cast<int64_t>(static_cast<double>(bytes) * 1e9 / static_cast<double>(m_nRate)));
    // Time left unused while nobody read is not saved up: it would let a burst through.
    m_booked = std::max(m_booked, now) + span;
    // At 1000 bytes/s, Book(500) at 0 s books up to 0.5 s and returns 0.5 s. A second Book(500) at
    // 0.1 s books up to 1.0 s and returns 0.9 s.
    return m_booked - now;
}

uint64_t SpeedLimit::Generation() const {
    std::lock_guard lock(m_mutex);
    return m_nGeneration;
}

std::optional<int64_t> SpeedLimit::ParseRate(std::string_view text) {
    double number = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed);
    // A leading digit is required, which refuses "-1", ".5" and leading blanks.
    if (error != std::errc() || text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    const std::string_view suffix(end, text.data() + text.size());
    double unit = 1;
    if (suffix == "k" || suffix == "K") {
        unit = 1024.0;
    } else if (suffix == "m" || suffix == "M") {
        unit = 1024.0 * 1024.0;
    } else if (suffix == "g" || suffix == "G") {
        unit = 1024.0 * 1024.0 * 1024.0;
    } else if (!suffix.empty()) {
        return std::nullopt;
    }
    // "1.5k" gives 1536; a fraction of a byte is dropped.
    const double bytes = std::floor(number * unit);
    if (bytes > 1e15) return std::nullopt;
    return static_cast<int64_t>(bytes);
}

}  // namespace vantrel
