#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vantrel::ui {

// One window per user: the first start listens on a local socket in the user's runtime folder;
// a later start finds it there, hands it the addresses it was given, asks it to come to the
// front and ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The socket of this user's window: in $XDG_RUNTIME_DIR, else the temporary folder with the
    // user's id in the name.
    [[nodiscard]] static QString DefaultName();

    explicit SingleInstance(QString name = DefaultName());

    // True when no window runs yet and this one now answers later starts; false when another
    // window was handed `addresses` and asked to come to the front.
    [[nodiscard]] bool Claim(const QStringList& addresses = {});

signals:
    // A later start asked this window to come to the front.
    void Activated();
    // A later start was given these addresses; comes after Activated.
    void AddressesGiven(const QStringList& addresses);

private:
    // What one later start has sent so far.
    struct Message {
        QByteArray pending;
        QStringList addresses;
    };

    void OnConnection();
    void ReadFrom(QLocalSocket& socket, Message& message);

    QString m_strName;
    QLocalServer m_server;
};

}  // namespace vantrel::ui
