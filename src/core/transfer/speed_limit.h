#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

#include "core/transfer/transfer_options.h"

namespace vantrel {

// One speed limit shared by every running download. Each read books its bytes and holds them
// until they fit the budget, so the downloads together never take in more than the limit,
// whatever the server and the kernel have buffered. The budget is a schedule of its own: every
// read books the time its bytes take at the limit after the reads booked before it, and waits
// until its booking is over. A change of the limit starts the schedule afresh and counts as a
// new generation, which a waiting reader looks for, so the change applies at once.
class SpeedLimit {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit SpeedLimit(SteadyNow now = [] { return std::chrono::steady_clock::now(); });
    SpeedLimit(const SpeedLimit&) = delete;
    SpeedLimit& operator=(const SpeedLimit&) = delete;

    // Bytes a second for all downloads together; 0 lifts the limit.
    void SetBytesPerSecond(int64_t rate);
    [[nodiscard]] int64_t BytesPerSecond() const;

    // Books `bytes` read now; how long the reader must hold before reading on.
    [[nodiscard]] std::chrono::nanoseconds Book(size_t bytes);
    // Counts the changes of the limit: a reader that waits for its booking stops waiting when
    // this changes.
    [[nodiscard]] uint64_t Generation() const;

    // A rate as curl's --limit-rate and wget's --limit-rate spell it: bytes a second, or a
    // number (fractions allowed) followed by K, M or G for 1024, 1024², 1024³; nothing when the
    // text is no such rate or is too large.
    [[nodiscard]] static std::optional<int64_t> ParseRate(std::string_view text);

private:
    const SteadyNow m_now;
    mutable std::mutex m_mutex;
    int64_t m_nRate = 0;
    uint64_t m_nGeneration = 0;  // counts the changes of the limit
    TimePoint m_booked{};        // when the reads booked so far have had their time
};

}  // namespace vantrel
