#pragma once

#include <chrono>
#include <cstdint>

#include "core/transfer/transfer_options.h"

namespace vantrel {

// Decides when a transfer has stalled. Three rules, each bounded by the options: no byte for
// the stall time-out; fewer than `lowSpeedLimit` bytes a second over a whole `lowSpeedTime`
// window of the body; a header block not complete within the header time-out of the request,
// however steadily its lines trickle in.
class StallWatch {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    enum class Verdict { Moving, NoBytes, TooSlow, NoHeaders };

    explicit StallWatch(const TransferOptions& options) : m_options(options) {}

    // A request goes out: the header deadline starts.
    void Start(TimePoint now);
    // A header line arrived: bytes move, but the header deadline stands.
    void HeaderLine(TimePoint now);
    // The final header block is complete: the body's speed is watched from here.
    void HeadersDone(TimePoint now, int64_t received);
    // The transfer was held by a pause: every span starts afresh.
    void Resumed(TimePoint now, int64_t received);
    // `received` body bytes so far, at `now`.
    [[nodiscard]] Verdict Check(TimePoint now, int64_t received);

private:
    const TransferOptions& m_options;
    TimePoint m_started;
    TimePoint m_lastByte;
    TimePoint m_windowStart;
    int64_t m_nReceived = 0;
    int64_t m_nWindowStart = 0;
    bool m_bHeadersDone = false;
};

}  // namespace vantrel
