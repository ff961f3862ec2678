#pragma once

#include <chrono>
#include <functional>

namespace vantrel {

// The clock that transfer figures and time-outs read; tests pass a clock of their own.
using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

// Time limits of a probe or download. Tests shorten them instead of waiting a minute.
struct TransferOptions {
    // Name resolution and connection together.
    std::chrono::milliseconds connectTimeout{15'000};
    // No byte received for this long while not paused ends the transfer.
    std::chrono::milliseconds stallTimeout{60'000};
    SteadyNow now = [] { return std::chrono::steady_clock::now(); };
};

}  // namespace vantrel
