#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace vantrel::test {

// Counts the requests a test server is answering at once: the most there ever were, and the
// names of the requests in the order they came. Any server thread may call it.
class RequestGauge {
public:
    void Enter(const std::string& name);
    void Leave();

    [[nodiscard]] int Current() const;
    [[nodiscard]] int Peak() const;
    [[nodiscard]] std::vector<std::string> Arrivals() const;

private:
    mutable std::mutex m_mutex;
    int m_nCurrent = 0;
    int m_nPeak = 0;
    std::vector<std::string> m_arrivals;
};

}  // namespace vantrel::test
