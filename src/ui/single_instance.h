#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace vantrel::ui {

// One window per user: the first start listens on a local socket in the user's runtime folder;
// a later start finds it there, asks it to come to the front and ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The socket of this user's window: in $XDG_RUNTIME_DIR, else the temporary folder with the
    // user's id in the name.
    [[nodiscard]] static QString DefaultName();

    explicit SingleInstance(QString name = DefaultName());

    // True when no window runs yet and this one now answers later starts; false when another
    // window was asked to come to the front.
    [[nodiscard]] bool Claim();

signals:
    // A later start asked this window to come to the front.
    void Activated();

private:
    void OnConnection();

    QString m_strName;
    QLocalServer m_server;
};

}  // namespace vantrel::ui
