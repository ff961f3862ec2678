#pragma once

#include <algorithm>

namespace vantrel {

// The search progress bar, 0 to 1000. How many pages a search will crawl is not known ahead,
// so each step covers a part of the way left: the bar only moves forward, slows as it nears
// the end and reaches it only when the search is over.
class SearchProgress {
public:
    static constexpr int kMaximum = 1000;
    static constexpr int kStepShare = 32;

    void Reset() { m_nPosition = 0; }
    void Step() {
        m_nPosition = std::min(kMaximum - 1,
                               m_nPosition + std::max(1, (kMaximum - m_nPosition) / kStepShare));
    }
    void Fill() { m_nPosition = kMaximum; }
    [[nodiscard]] int Position() const { return m_nPosition; }

private:
    int m_nPosition = 0;
};

}  // namespace vantrel
