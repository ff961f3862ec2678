#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>

namespace vantrel {

// The rate of all running downloads together: the sum of each download's bytes over one span
// of time that ends at the same moment for all of them, divided by that span. Each download
// tells its received bytes now and then (about once a second, each at moments of its own); a
// download's bytes between two of its reports are taken as received evenly. The span ends at the
// latest moment every download that still reports has told its bytes for, so downloads that
// report at different moments add up to a steady total while each of them is steady, and a
// download that stopped reporting adds nothing from its last report on.
class TotalRate {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit TotalRate(std::chrono::milliseconds span = std::chrono::seconds(3));

    // Download `key` has received `bytes` in all by `at`; its first report is where it starts
    // to count, so bytes kept from before (a resumed download) add nothing.
    void Received(uint64_t key, int64_t bytes, TimePoint at);
    // The download ended or paused: it counts no more.
    void Forget(uint64_t key);
    // Bytes a millisecond as of `now`; 0 when no download counts.
    [[nodiscard]] double BytesPerMs(TimePoint now) const;

private:
    struct Sample {
        TimePoint at;
        int64_t bytes;
    };
    using Samples = std::deque<Sample>;

    // The download's bytes at `at`, from its reports.
    [[nodiscard]] static double BytesAt(const Samples& samples, TimePoint at);
    [[nodiscard]] TimePoint SpanEnd(TimePoint now) const;

    std::chrono::milliseconds m_span;
    std::map<uint64_t, Samples> m_downloads;
};

}  // namespace vantrel
