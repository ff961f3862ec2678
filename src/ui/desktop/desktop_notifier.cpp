/*
 * Shows desktop notices over the session bus, else as a tray-icon message. A notice with buttons
 * is sent without waiting; when the service answers with the notice's number, its buttons are
 * stored under that number, so the ActionInvoked signal can find and run the pressed one and
 * NotificationClosed drops them.
 */
#include "ui/desktop/desktop_notifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace vantrel::ui {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

// Without a session bus no signals are connected, and notices go to the tray.
DesktopNotifier::DesktopNotifier() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                SLOT(OnNotificationClosed(uint, uint)));
}

void DesktopNotifier::Notify(const QString& title, const QString& text) {
    NotifyWithActions(title, text, {});
}

void DesktopNotifier::NotifyWithActions(const QString& title, const QString& text,
                                        std::vector<NoticeAction> actions) {
    // The tray is used only when the bus call was not made; with neither, the notice is dropped.
    if (NotifyOverBus(title, text, std::move(actions)) || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!m_tray.isVisible()) {
        m_tray.setIcon(QApplication::windowIcon());
        m_tray.show();
    }
    m_tray.showMessage(title, text);
}

// Sent without waiting for the answer: a slow notification service never holds the window. The
// answer, the notice's number, comes later and keys the notice's buttons. A button's key is its
// position.
bool DesktopNotifier::NotifyOverBus(const QString& title, const QString& text,
                                    std::vector<NoticeAction> actions) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names || !names->isServiceRegistered(kService).value()) return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    QStringList keys;
    // Keys and labels alternate, the key being the button's index: two buttons give "0", first
    // text, "1", second text.
    for (size_t i = 0; i < actions.size(); ++i) keys << QString::number(i) << actions[i].text;
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QApplication::desktopFileName()}};
    // Arguments in the Notify call's order: application name, 0 to replace no notice, icon, title,
    // text, actions, hints, and -1 for the service's own timeout.
    call << QStringLiteral("Vantrel") << 0u << QStringLiteral("vantrel") << title << text << keys
         << hints << -1;
    // Without buttons nothing waits on the answer, so the call is sent and forgotten.
    if (actions.empty()) return bus.send(call);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, actions = std::move(actions)](QDBusPendingCallWatcher* answered) mutable {
                const QDBusPendingReply<uint> reply = *answered;
                // An error reply drops the buttons, so they never run.
                if (reply.isValid()) m_actions[reply.value()] = std::move(actions);
                answered->deleteLater();
            });
    return true;
}

void DesktopNotifier::OnActionInvoked(uint id, const QString& key) {
    const auto it = m_actions.find(id);
    if (it == m_actions.end()) return;
    bool number = false;
    // A key that is no number, lies past the buttons or has no run is ignored.
    const size_t index = key.toUInt(&number);
    if (number && index < it->second.size() && it->second[index].run) it->second[index].run();
}

void DesktopNotifier::OnNotificationClosed(uint id, uint /*reason*/) {
    m_actions.erase(id);
}

}  // namespace vantrel::ui
