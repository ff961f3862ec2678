#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/language/language_pack.h"
#include "core/transfer/transfer_options.h"

namespace vantrel {

// The figures of one running download: the progress once per whole percent and with every
// rate, the rate and the remaining time at most once per second. The progress that comes with
// the rate gives the bytes received at a steady pace, which the total rate of all downloads
// adds up. The download feeds it the bytes received so far after
// every write and sends on whatever it returns.
class TransferStatistics {
public:
    struct Update {
        std::optional<int64_t> progress;  // bytes received, when the whole percent changed or
                                          // with the rate
        std::optional<std::string> rate;
        std::optional<std::string> timeLeft;
    };

    // `length` is the size of the whole file, when known, and `start` the bytes already there
    // when this answer began: the rate and remaining time count only what arrives from now on.
    // Starts the clock.
    TransferStatistics(const LanguagePack& texts, SteadyNow now, std::optional<int64_t> length,
                       int64_t start = 0);

    [[nodiscard]] Update UpdateStatistics(int64_t total);

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    [[nodiscard]] std::optional<int64_t> Progress(int64_t total);
    [[nodiscard]] std::string TimeLeft(TimePoint now, int64_t total) const;

    const LanguagePack& m_texts;
    SteadyNow m_now;
    std::optional<int64_t> m_length;
    TimePoint m_start;
    TimePoint m_lastTime;
    int64_t m_nStart = 0;
    int64_t m_nBytesAtLastTime = 0;
    int64_t m_nLastPercent = 0;
};

}  // namespace vantrel
