#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace vantrel {

// The clock that transfer figures and time-outs read; tests pass a clock of their own.
using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;
// How long a back-off of the given span is waited out. Tests pass one that notes the span and
// waits none of it.
using BackOffWait = std::function<std::chrono::milliseconds(std::chrono::milliseconds)>;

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
    // The wait between two attempts of a download; a stop ends it at once.
    BackOffWait wait = [](std::chrono::milliseconds span) { return span; };
};

}  // namespace vantrel
