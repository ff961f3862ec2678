#include "ui/update_throttle.h"

#include <QWidget>

namespace vantrel::ui {

UpdateThrottle::UpdateThrottle(QWidget& window) : QObject(&window), m_window(window) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kInterval);
    connect(&m_timer, &QTimer::timeout, this, &UpdateThrottle::Release);
}

void UpdateThrottle::Touch() {
    if (m_timer.isActive()) return;
    m_window.setUpdatesEnabled(false);
    m_timer.start();
}

// Painted at once: a queued repaint would find the updates turned off again by the next report.
void UpdateThrottle::Release() {
    m_window.setUpdatesEnabled(true);
    m_window.repaint();
}

}  // namespace vantrel::ui
