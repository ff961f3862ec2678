#pragma once

namespace vantrel {

// The search progress bar: 0 to 1000 in steps of 10, starting again from 0 when a step passes
// the end, and full whenever a page has been crawled.
class SearchProgress {
public:
    static constexpr int kMaximum = 1000;
    static constexpr int kStep = 10;

    void Reset() { m_nPosition = 0; }
    void Step() { m_nPosition = m_nPosition + kStep > kMaximum ? 0 : m_nPosition + kStep; }
    void Fill() { m_nPosition = kMaximum; }
    [[nodiscard]] int Position() const { return m_nPosition; }

private:
    int m_nPosition = 0;
};

}  // namespace vantrel
