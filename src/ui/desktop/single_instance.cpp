#include "ui/desktop/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <memory>

namespace vantrel::ui {
namespace {

constexpr int kConnectTimeoutMs = 1000;
// A later start sends one "open <address in base64>" line for each address, then "raise".
constexpr QByteArrayView kRaise = "raise";
constexpr QByteArrayView kOpen = "open ";
// More than a later start ever sends: a peer that sends more is cut off.
constexpr qsizetype kLongestMessage = 1 << 20;

}  // namespace

QString SingleInstance::DefaultName() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return QDir(runtime).filePath(QStringLiteral("vantrel-window"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("vantrel-window-%1").arg(::getuid()));
}

SingleInstance::SingleInstance(QString name) : m_strName(std::move(name)) {
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
}

bool SingleInstance::Claim(const QStringList& addresses) {
    QLocalSocket first;
    first.connectToServer(m_strName);
    if (first.waitForConnected(kConnectTimeoutMs)) {
        QByteArray message;
        for (const QString& address : addresses)
            message += kOpen.toByteArray() + address.toUtf8().toBase64() + '\n';
        message += kRaise.toByteArray() + '\n';
        first.write(message);
        first.waitForBytesWritten(kConnectTimeoutMs);
        first.disconnectFromServer();
        return false;
    }
    // Nobody answers: a socket file left by a window that crashed goes.
    QLocalServer::removeServer(m_strName);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // A window that cannot listen (no writable runtime folder) runs all the same.
    (void)m_server.listen(m_strName);
    return true;
}

void SingleInstance::OnConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto message = std::make_shared<Message>();
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket, message] { ReadFrom(*socket, *message); });
    }
}

void SingleInstance::ReadFrom(QLocalSocket& socket, Message& message) {
    message.pending += socket.readAll();
    if (message.pending.size() > kLongestMessage) {
        socket.abort();
        return;
    }
    for (qsizetype end = 0; (end = message.pending.indexOf('\n')) >= 0;) {
        const QByteArray line = message.pending.left(end);
        message.pending.remove(0, end + 1);
        if (line.startsWith(kOpen)) {
            message.addresses << QString::fromUtf8(QByteArray::fromBase64(line.mid(kOpen.size())));
        } else if (line == kRaise) {
            emit Activated();
            if (!message.addresses.isEmpty())
                emit AddressesGiven(std::exchange(message.addresses, {}));
        }
    }
}

}  // namespace vantrel::ui
