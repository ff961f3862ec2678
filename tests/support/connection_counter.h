#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>

namespace vantrel::test {

// What a test server's handlers see of its clients: the connections the requests came on (one
// client port a connection) and how many requests were in the handlers at once, at most.
class ConnectionCounter {
public:
    // A request inside a handler: counted from its making to its end.
    class InFlight {
    public:
        explicit InFlight(ConnectionCounter& counter) : m_counter(counter) {}
        ~InFlight() { m_counter.Leave(); }
        InFlight(const InFlight&) = delete;
        InFlight& operator=(const InFlight&) = delete;

    private:
        ConnectionCounter& m_counter;
    };

    // Notes a request on its way into a handler.
    [[nodiscard]] InFlight Enter(const httplib::Request& req);
    [[nodiscard]] size_t Connections() const;
    [[nodiscard]] size_t MostAtOnce() const;
    // True once `count` requests are in the handlers at once, within `bound`.
    [[nodiscard]] bool WaitAtOnce(size_t count,
                                  std::chrono::milliseconds bound = std::chrono::seconds(30));

private:
    void Leave();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<int> m_ports;
    size_t m_nAtOnce = 0;
    size_t m_nMostAtOnce = 0;
};

}  // namespace vantrel::test
