/*
 * Keeps one window per user by way of a named local socket. Claim first tries to connect to that
 * name: if a window answers, it writes the raise line and returns false. Otherwise it removes any
 * socket file left under the name and starts listening. OnConnection then takes every waiting
 * connection and emits Activated for each read that contains a newline.
 */
#include "ui/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace vantrel::ui {
namespace {

// Connecting and writing the raise line each wait at most one second.
constexpr int kConnectTimeoutMs = 1000;
constexpr QByteArrayView kRaise = "raise\n";

}  // namespace

QString SingleInstance::DefaultName() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return QDir(runtime).filePath(QStringLiteral("vantrel-window"));
    // With no usable runtime folder, the user's id in the name keeps each user's socket in the
    // shared temporary folder apart.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("vantrel-window-%1").arg(::getuid()));
}

SingleInstance::SingleInstance(QString name) : m_strName(std::move(name)) {
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
}

bool SingleInstance::Claim() {
    QLocalSocket first;
    first.connectToServer(m_strName);
    // An answer means another window already listens under this name.
    if (first.waitForConnected(kConnectTimeoutMs)) {
        first.write(kRaise.data(), kRaise.size());
        first.waitForBytesWritten(kConnectTimeoutMs);
        first.disconnectFromServer();
        return false;
    }
    // Nobody answers: a socket file left by a window that crashed goes.
    QLocalServer::removeServer(m_strName);
    // Only the same user may connect to the socket.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // A window that cannot listen (no writable runtime folder) runs all the same.
    (void)m_server.listen(m_strName);
    return true;
}

void SingleInstance::OnConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Any read that contains a newline counts as a request; text without a newline is
            // dropped.
            if (socket->readAll().contains('\n')) emit Activated();
        });
    }
}

}  // namespace vantrel::ui
