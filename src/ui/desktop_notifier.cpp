/*
 * Tries the desktop's notification service on the session bus first. It falls back to the tray
 * icon the notifier owns only when no such service is registered or the message cannot be queued.
 * The icon is set up and shown on the first fallback and stays visible afterwards.
 */
#include "ui/desktop_notifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace vantrel::ui {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");

}  // namespace

void DesktopNotifier::Notify(const QString& title, const QString& text) {
    // A notice queued on the bus leaves the tray untouched.
    if (NotifyOverBus(title, text) || !QSystemTrayIcon::isSystemTrayAvailable()) return;
    if (!m_tray.isVisible()) {
        m_tray.setIcon(QApplication::windowIcon());
        m_tray.show();
    }
    m_tray.showMessage(title, text);
}

// Sent without waiting for the answer: a slow notification service never holds the window.
bool DesktopNotifier::NotifyOverBus(const QString& title, const QString& text) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names || !names->isServiceRegistered(kService).value()) return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                       kService, QStringLiteral("Notify"));
    // The arguments follow the standard Notify call: application name, replaces-id 0 for a new
    // notice, icon name, summary, body, no actions, no hints, and a timeout of -1 so the server
    // picks it.
    call << QStringLiteral("Vantrel") << 0u << QStringLiteral("vantrel") << title << text
         << QStringList() << QVariantMap() << -1;
    // This only reports that the message was queued, not that a notice appeared.
    return bus.send(call);
}

}  // namespace vantrel::ui
