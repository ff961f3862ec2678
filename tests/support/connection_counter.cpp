/*
 * Counts requests under one mutex: Enter adds the client port to a set, so several requests on one
 * connection count once, and raises the in-flight count and its peak. The returned InFlight calls
 * Leave when destroyed, and both notify so WaitAtOnce checks again.
 */
#include "support/connection_counter.h"

#include <algorithm>

namespace vantrel::test {

ConnectionCounter::InFlight ConnectionCounter::Enter(const httplib::Request& req) {
    std::lock_guard lock(m_mutex);
    m_ports.insert(req.remote_port);
    m_nMostAtOnce = std::max(m_nMostAtOnce, ++m_nAtOnce);
    m_changed.notify_all();
    return InFlight(*this);
}

void ConnectionCounter::Leave() {
    std::lock_guard lock(m_mutex);
    --m_nAtOnce;
    m_changed.notify_all();
}

size_t ConnectionCounter::Connections() const {
    std::lock_guard lock(m_mutex);
    return m_ports.size();
}

size_t ConnectionCounter::MostAtOnce() const {
    std::lock_guard lock(m_mutex);
    return m_nMostAtOnce;
}

bool ConnectionCounter::WaitAtOnce(size_t count, std::chrono::milliseconds bound) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, bound, [&] { return m_nAtOnce >= count; });
}

}  // namespace vantrel::test
