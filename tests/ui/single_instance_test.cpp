// One window per user: a second start brings the first to the front and ends.
#include "ui/desktop/single_instance.h"

#include <QSignalSpy>
#include <QtTest>
#include <fstream>

#include "support/temp_dir.h"
#include "ui_fixture.h"

using vantrel::ui::SingleInstance;

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondStartBringsTheFirstToTheFront() {
        vantrel::test::TempDir runtime;
        const QString name = QString::fromStdString((runtime.Path() / "vantrel-window").string());
        SingleInstance first(name);
        QSignalSpy activated(&first, &SingleInstance::Activated);
        QVERIFY(first.Claim());
        for (int start = 1; start <= 2; ++start) {
            SingleInstance second(name);
            QVERIFY(!second.Claim());
            QTRY_COMPARE_WITH_TIMEOUT(activated.count(), start, 20000);
        }
    }

    // A socket file left by a window that crashed does not keep the next one from starting.
    void aLeftOverSocketFileIsNoWindow() {
        vantrel::test::TempDir runtime;
        const auto path = runtime.Path() / "vantrel-window";
        std::ofstream(path) << "";
        SingleInstance window(QString::fromStdString(path.string()));
        QVERIFY(window.Claim());
        SingleInstance second(QString::fromStdString(path.string()));
        QVERIFY(!second.Claim());
    }
};

VANTREL_UI_TEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
