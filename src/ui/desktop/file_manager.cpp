#include "ui/desktop/file_manager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QUrl>
#include <filesystem>

namespace vantrel::ui {
namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kOpener = QStringLiteral("xdg-open");

QString FileUri(const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded);
}

}  // namespace

FileManager::FileManager() : FileManager(StartDetached, ShowItemsOverBus) {}

FileManager::FileManager(Launch launch, ShowItems showItems)
    : m_launch(std::move(launch)), m_showItems(std::move(showItems)) {}

bool FileManager::OpenFile(const std::string& path) const {
    return m_launch(kOpener, {QString::fromStdString(path)});
}

bool FileManager::ShowInFolder(const std::string& path) const {
    if (m_showItems({FileUri(path)})) return true;
    return OpenFolder(std::filesystem::path(path).parent_path().string());
}

bool FileManager::OpenFolder(const std::string& folder) const {
    return m_launch(kOpener, {QString::fromStdString(folder)});
}

bool FileManager::StartDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

// The call is sent without waiting for its answer, so a file manager that takes its time to
// start never holds the window; a file manager that is neither running nor startable by the
// bus leaves the folder to xdg-open.
bool FileManager::ShowItemsOverBus(const QStringList& uris) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    if (names == nullptr) return false;
    const bool running = names->isServiceRegistered(kService).value();
    if (!running && !names->activatableServiceNames().value().contains(kService)) return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/FileManager1"),
                                       kService, QStringLiteral("ShowItems"));
    call << uris << QString();
    return bus.send(call);
}

}  // namespace vantrel::ui
