#include "core/search/request_gate.h"

namespace vantrel {

RequestGate::Turn RequestGate::Take(const std::stop_token& stop) {
    std::unique_lock lock(m_mutex);
    if (!m_freed.wait(lock, stop, [this] { return m_nFree > 0; })) return {};
    --m_nFree;
    return Turn(*this);
}

void RequestGate::Release() {
    {
        std::lock_guard lock(m_mutex);
        ++m_nFree;
    }
    m_freed.notify_one();
}

}  // namespace vantrel
