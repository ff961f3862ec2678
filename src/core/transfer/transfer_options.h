#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>

namespace vantrel {

// The clock that transfer figures and time-outs read; tests pass a clock of their own.
using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;
// Waits for the span unless the stop comes first; false when stopped. Tests pass one that
// only notes the span, instead of waiting out a back-off.
using StopWait = std::function<bool(std::chrono::milliseconds, std::stop_token)>;

// Waits on the steady clock; a stop request ends the wait at once.
[[nodiscard]] bool WaitUnlessStopped(std::chrono::milliseconds span, std::stop_token stop);

// Time limits of a probe or download. Tests shorten them instead of waiting a minute.
struct TransferOptions {
    // Name resolution and connection together.
    std::chrono::milliseconds connectTimeout{15'000};
    // No byte received for this long while not paused ends the transfer.
    std::chrono::milliseconds stallTimeout{60'000};
    // The whole header block of an answer must arrive within this span of its request, however
    // steadily its lines trickle in.
    std::chrono::milliseconds headerTimeout{60'000};
    // A body that brings fewer than `lowSpeedLimit` bytes a second over `lowSpeedTime` has
    // stalled too, as curl's --speed-limit and --speed-time have it; 0 turns the rule off.
    int64_t lowSpeedLimit = 1024;
    std::chrono::milliseconds lowSpeedTime{60'000};
    SteadyNow now = [] { return std::chrono::steady_clock::now(); };
    // The wait between two attempts of a download.
    StopWait wait = WaitUnlessStopped;
};

}  // namespace vantrel
