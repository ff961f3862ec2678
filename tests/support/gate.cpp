/*
 * Open sets the flag for good, so every current and later Wait returns true without waiting.
 */
#include "support/gate.h"

namespace vantrel::test {

void Gate::Open() {
    {
        std::lock_guard lock(m_mutex);
        m_bOpen = true;
    }
    m_opened.notify_all();
}

bool Gate::Wait(std::chrono::milliseconds bound) {
    std::unique_lock lock(m_mutex);
    return m_opened.wait_for(lock, bound, [this] { return m_bOpen; });
}

}  // namespace vantrel::test
