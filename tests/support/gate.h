#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vantrel::test {

// A one-way gate for test servers: handlers wait at it until the test opens it (or a generous
// bound passes, so a failing test cannot hang the server's shutdown).
class Gate {
public:
    void Open();
    // True when the gate was opened within `bound`.
    bool Wait(std::chrono::milliseconds bound = std::chrono::seconds(60));

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_bOpen = false;
};

}  // namespace vantrel::test
