/*
 * Judges one transfer against its stall rules: Start opens the header deadline, HeaderLine and
 * HeadersDone mark progress, Check is polled with the body's byte count, and Resumed restarts
 * every span after a pause.
 */
#include "core/transfer/stall_watch.h"

namespace vantrel {

void StallWatch::Start(TimePoint now) {
    m_started = m_lastByte = m_windowStart = now;
    m_nReceived = m_nWindowStart = 0;
    m_bHeadersDone = false;
}

void StallWatch::HeaderLine(TimePoint now) {
    m_lastByte = now;
}

void StallWatch::HeadersDone(TimePoint now, int64_t received) {
    m_bHeadersDone = true;
    Resumed(now, received);
}

void StallWatch::Resumed(TimePoint now, int64_t received) {
    m_lastByte = m_windowStart = now;
    m_nReceived = m_nWindowStart = received;
}

StallWatch::Verdict StallWatch::Check(TimePoint now, int64_t received) {
    // Measured from Start alone, so header lines arriving keep the no-byte clock alive but never
    // extend this deadline.
    if (!m_bHeadersDone && now - m_started > m_options.headerTimeout) return Verdict::NoHeaders;
    if (received != m_nReceived) {
        m_nReceived = received;
        m_lastByte = now;
    } else if (now - m_lastByte > m_options.stallTimeout) {
        return Verdict::NoBytes;
    }
    if (!m_bHeadersDone || m_options.lowSpeedLimit <= 0 ||
        now - m_windowStart < m_options.lowSpeedTime)
        return Verdict::Moving;
    // A whole window has passed: its bytes must reach the limit's rate over the window.
    const auto window = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_windowStart);
    // Bytes are scaled by 1000 to compare against milliseconds without dividing: at 1000 bytes a
    // second over 5000 ms, 4000 bytes give 4,000,000 < 5,000,000, so TooSlow.
    if ((received - m_nWindowStart) * 1000 < m_options.lowSpeedLimit * window.count())
        return Verdict::TooSlow;
    // A window that met the rate starts a fresh one from here.
    m_windowStart = now;
    m_nWindowStart = received;
    return Verdict::Moving;
}

}  // namespace vantrel
