#pragma once

#include <QSystemTrayIcon>

#include "ui/notifier.h"

namespace vantrel::ui {

// Shows a notice through the desktop's notification service on the session bus
// (org.freedesktop.Notifications); without one, as a message of a system-tray icon; without a
// tray either, not at all.
class DesktopNotifier : public Notifier {
public:
    void Notify(const QString& title, const QString& text) override;

private:
    [[nodiscard]] static bool NotifyOverBus(const QString& title, const QString& text);

    QSystemTrayIcon m_tray;
};

}  // namespace vantrel::ui
