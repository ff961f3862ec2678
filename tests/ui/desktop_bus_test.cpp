// The desktop services on the session bus, against stand-ins on a private bus of the test's
// own: a finished download's notice carries the desktop-entry hint and its "Open" and "Open
// Folder" buttons, a pressed button runs its action, and the file manager's ShowItems gets the
// file's address; without a file manager on the bus the call says so.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QtTest>

#include "ui/desktop/file_manager.h"
#include "ui/desktop/desktop_notifier.h"
#include "ui_fixture.h"

using namespace vantrel::ui;

namespace {

constexpr int kWait = 10000;
const QString kNotices = QStringLiteral("org.freedesktop.Notifications");
const QString kNoticesPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kFiles = QStringLiteral("org.freedesktop.FileManager1");

// The notification service: notes each notice and answers with its number.
class NoticeService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList actions;
    QVariantMap hints;
    QString summary;

public slots:
    uint Notify(const QString&, uint, const QString&, const QString& title, const QString&,
                const QStringList& given, const QVariantMap& givenHints, int) {
        summary = title;
        actions = given;
        hints = givenHints;
        return 7;
    }
};

// The file manager: notes the addresses it is asked to show.
class FileManagerService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

}  // namespace

class DesktopBusTest : public QObject {
    Q_OBJECT

private slots:
    // The private bus is started before anything asks for the session bus, which then is it.
    void initTestCase() {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
        QVERIFY2(m_daemon.waitForStarted(kWait), "dbus-daemon (package dbus-daemon) is missing");
        QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), kWait);
        const QByteArray address = m_daemon.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        m_standIn = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QString::fromLatin1(address), QStringLiteral("stand-in")));
        QVERIFY(m_standIn->isConnected());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void cleanupTestCase() {
        m_standIn.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
        m_daemon.terminate();
        m_daemon.waitForFinished(kWait);
    }

    void noticeCarriesItsButtonsAndRunsThePressedOne() {
        NoticeService service;
        QVERIFY(m_standIn->registerObject(kNoticesPath, &service, QDBusConnection::ExportAllSlots));
        QVERIFY(m_standIn->registerService(kNotices));
        QApplication::setDesktopFileName(QStringLiteral("vantrel"));
        DesktopNotifier notifier;
        QStringList ran;
        notifier.NotifyWithActions(
            QStringLiteral("Vantrel"), QStringLiteral("Download finished: song.mp3"),
            {{QStringLiteral("Open"), [&ran] { ran << QStringLiteral("open"); }},
             {QStringLiteral("Open Folder"), [&ran] { ran << QStringLiteral("folder"); }}});
        QTRY_COMPARE_WITH_TIMEOUT(service.summary, QStringLiteral("Vantrel"), kWait);
        QCOMPARE(service.actions, (QStringList{"0", "Open", "1", "Open Folder"}));
        QCOMPARE(service.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("vantrel"));
        // The answer's number keys the buttons; the service tells which was pressed. Pressed
        // buttons of other notices and unknown keys do nothing.
        for (const auto& [id, key] : {std::pair{8u, "1"}, std::pair{7u, "5"}, std::pair{7u, "1"}}) {
            QDBusMessage pressed =
                QDBusMessage::createSignal(kNoticesPath, kNotices, QStringLiteral("ActionInvoked"));
            pressed << id << QString::fromLatin1(key);
            QVERIFY(m_standIn->send(pressed));
        }
        QTRY_COMPARE_WITH_TIMEOUT(ran, QStringList{QStringLiteral("folder")}, kWait);
        m_standIn->unregisterService(kNotices);
        m_standIn->unregisterObject(kNoticesPath);
    }

    void showItemsReachesTheFileManagerOnTheBus() {
        QVERIFY(!FileManager::ShowItemsOverBus({QStringLiteral("file:///music/song.mp3")}));
        FileManagerService service;
        QVERIFY(m_standIn->registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &service,
                                          QDBusConnection::ExportAllSlots));
        QVERIFY(m_standIn->registerService(kFiles));
        QVERIFY(FileManager::ShowItemsOverBus({QStringLiteral("file:///music/song.mp3")}));
        QTRY_COMPARE_WITH_TIMEOUT(service.shown,
                                  QStringList{QStringLiteral("file:///music/song.mp3")}, kWait);
        m_standIn->unregisterService(kFiles);
    }

private:
    QProcess m_daemon;
    std::unique_ptr<QDBusConnection> m_standIn;
};

VANTREL_UI_TEST_MAIN(DesktopBusTest)
#include "desktop_bus_test.moc"
