#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <map>

#include "ui/desktop/notifier.h"

namespace vantrel::ui {

// Shows a notice through the desktop's notification service on the session bus
// (org.freedesktop.Notifications), its buttons as the notice's actions, with the program's
// desktop entry named so the desktop shows its icon and groups its notices; without the
// service, as a message of a system-tray icon (without buttons); without a tray either, not at
// all.
class DesktopNotifier : public QObject, public Notifier {
    Q_OBJECT

public:
    DesktopNotifier();

    void Notify(const QString& title, const QString& text) override;
    void NotifyWithActions(const QString& title, const QString& text,
                           std::vector<NoticeAction> actions) override;

private slots:
    void OnActionInvoked(uint id, const QString& key);
    void OnNotificationClosed(uint id, uint reason);

private:
    [[nodiscard]] bool NotifyOverBus(const QString& title, const QString& text,
                                     std::vector<NoticeAction> actions);

    QSystemTrayIcon m_tray;
    // The buttons of the notices still shown, by the service's number for the notice.
    std::map<uint, std::vector<NoticeAction>> m_actions;
};

}  // namespace vantrel::ui
