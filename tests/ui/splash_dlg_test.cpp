// The start-up splash: ten steps of ten, then it ends by itself; Escape ends it at once.
#include "ui/dialogs/splash_dlg.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include "ui_fixture.h"

using vantrel::ui::CSplashDlg;

class SplashDlgTest : public QObject {
    Q_OBJECT

private slots:
    void fillsInTenStepsAndEndsOnTheEleventhTick() {
        CSplashDlg splash;
        std::vector<int> seen;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            if (seen.empty() || seen.back() != splash.Progress()) seen.push_back(splash.Progress());
        });
        sampler.start(5);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(splash.exec(), 0);
        QVERIFY(timer.elapsed() >= 10 * CSplashDlg::kTickMs);
        QCOMPARE(splash.Progress(), 100);
        QVERIFY(seen.size() >= 5);
        for (size_t i = 1; i < seen.size(); ++i) QVERIFY(seen[i] > seen[i - 1]);
        QCOMPARE(splash.size(), QSize(400, 290));
    }

    void escapeEndsItAtOnce() {
        CSplashDlg splash;
        // Escape once the splash runs its own loop, which its first step shows.
        QTimer presser;
        QObject::connect(&presser, &QTimer::timeout, [&] {
            if (splash.Progress() == 0) return;
            presser.stop();
            QTest::keyClick(&splash, Qt::Key_Escape);
        });
        presser.start(5);
        splash.exec();
        QVERIFY(splash.Progress() > 0);
        QVERIFY(splash.Progress() < 100);
    }
};

VANTREL_UI_TEST_MAIN(SplashDlgTest)
#include "splash_dlg_test.moc"
