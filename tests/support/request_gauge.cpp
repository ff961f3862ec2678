/*
 * Keeps the count of requests in progress and a log of their names under one mutex; Enter counts
 * and logs, Leave uncounts.
 */
#include "support/request_gauge.h"

#include <algorithm>

namespace vantrel::test {

void RequestGauge::Enter(const std::string& name) {
    std::lock_guard lock(m_mutex);
    // The peak is taken after the increment, so Enter, Enter, Leave, Enter leaves current 2 and
    // peak 2.
    m_nPeak = std::max(m_nPeak, ++m_nCurrent);
    m_arrivals.push_back(name);
}

void RequestGauge::Leave() {
    std::lock_guard lock(m_mutex);
    --m_nCurrent;
}

int RequestGauge::Current() const {
    std::lock_guard lock(m_mutex);
    return m_nCurrent;
}

int RequestGauge::Peak() const {
    std::lock_guard lock(m_mutex);
    return m_nPeak;
}

std::vector<std::string> RequestGauge::Arrivals() const {
    std::lock_guard lock(m_mutex);
    return m_arrivals;
}

}  // namespace vantrel::test
