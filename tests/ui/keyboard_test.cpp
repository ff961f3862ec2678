// The window from the keyboard alone: Tab and Shift+Tab leave every list, Enter acts on the
// focused list's row and searches only from the key-word boxes, the labels' letters reach their
// boxes, the menus show their keys, and Ctrl+Q quits.
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/pages_wnd.h"
#include "ui/widgets/downloads_view.h"
#include "ui/widgets/results_table.h"
#include "ui_fixture.h"

using vantrel::test::UiFixture;
using namespace vantrel::ui;

namespace {

using Page = CPagesWnd::Page;

QAction* MenuItem(CMainFrame& frame, int id) {
    for (QAction* top : frame.menuBar()->actions())
        for (QAction* item : top->menu()->actions())
            if (item->data().toInt() == id) return item;
    return nullptr;
}

// The frame, active, so keys reach the control with the focus.
CMainFrame& StartActive(UiFixture& fixture) {
    CMainFrame& frame = fixture.StartFrame();
    frame.activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(&frame)); }();
    return frame;
}

QString FindIt(const CPagesWnd& pages) {
    return qobject_cast<QPushButton*>(FindControl(pages, ctrl::kFindIt))->text();
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    // A list with rows is no trap: Tab and Shift+Tab move on to the controls around it.
    void tabLeavesEveryList() {
        UiFixture fixture;
        CMainFrame& frame = StartActive(fixture);
        frame.Mp3LinkFound("http://127.0.0.1:1/song.mp3");
        for (int page = 0; page < 4; ++page) {
            frame.Pages().ShowPageNumber(page);
            QTableView& list = frame.Pages().View(static_cast<Page>(page));
            for (const Qt::KeyboardModifiers modifiers : {Qt::ShiftModifier, Qt::NoModifier}) {
                list.setFocus();
                QTRY_VERIFY(list.hasFocus());
                if (list.model()->rowCount() > 0) list.selectRow(0);
                QTest::keyClick(&list, Qt::Key_Tab, modifiers);
                QVERIFY2(!list.hasFocus(), qPrintable(list.objectName()));
            }
        }
    }

    // Enter on the results list downloads its selected row and starts no search; in a key-word
    // box it searches.
    void enterOnTheResultsDownloadsAndInABoxSearches() {
        UiFixture fixture;
        CMainFrame& frame = StartActive(fixture);
        CPagesWnd& pages = frame.Pages();
        frame.Mp3LinkFound("http://127.0.0.1:1/song.mp3");
        pages.ShowSearchPage();
        ResultsTable& results = pages.Results();
        pages.ArtistBox().setEditText(QStringLiteral("abba"));
        results.setFocus();
        QTRY_VERIFY(results.hasFocus());
        results.selectRow(0);
        const QString caption = FindIt(pages);
        QTest::keyClick(&results, Qt::Key_Return);
        QCOMPARE(vantrel::test::RowCount(pages.DownloadRows()), 1);
        QCOMPARE(vantrel::test::CellText(pages.DownloadRows(), 0, 0), QStringLiteral("song.mp3"));
        QCOMPARE(results.rowCount(), 1);
        QCOMPARE(FindIt(pages), caption);

        pages.EngineList().setFocus();
        QTest::keyClick(&pages.EngineList(), Qt::Key_Return);
        QCOMPARE(results.rowCount(), 1);

        QTest::keyClick(pages.ArtistBox().lineEdit(), Qt::Key_Return);
        QCOMPARE(results.rowCount(), 0);
        QCOMPARE(FindIt(pages), QStringLiteral("Stop Searching"));
        frame.OnCommand(cmd::kStopSearch);
    }

    // A label's underlined letter puts the focus in its box; the menus show their keys.
    void mnemonicsReachTheBoxesAndMenusShowTheirKeys() {
        UiFixture fixture;
        CMainFrame& frame = StartActive(fixture);
        CPagesWnd& pages = frame.Pages();
        pages.EngineList().setFocus();
        QTest::keyClick(&frame, Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(pages.SongBox().hasFocus() || pages.SongBox().lineEdit()->hasFocus());
        QTest::keyClick(&frame, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(pages.ArtistBox().hasFocus() || pages.ArtistBox().lineEdit()->hasFocus());

        QCOMPARE(MenuItem(frame, cmd::kExit)->text(), QStringLiteral("E&xit\tCtrl+Q"));
        QCOMPARE(MenuItem(frame, cmd::kHelpContents)->text(), QStringLiteral("&Contents...\tF1"));
        QCOMPARE(MenuItem(frame, cmd::kStopSearch)->text(), QStringLiteral("S&top Search\tEsc"));
        for (QAction* top : frame.menuBar()->actions()) {
            QVERIFY(top->text().contains(QLatin1Char('&')));
            for (QAction* item : top->menu()->actions())
                QVERIFY2(item->isSeparator() || item->text().contains(QLatin1Char('&')),
                         qPrintable(item->text()));
        }
    }

    // Escape says the search stopped only when one was running.
    void escapeReportsAStopOnlyWhenItStoppedASearch() {
        UiFixture fixture;
        CMainFrame& frame = fixture.StartFrame();
        const QString idle = frame.StatusMessage();
        QTest::keyClick(frame.Pages().SongBox().lineEdit(), Qt::Key_Escape);
        QCOMPARE(frame.StatusMessage(), idle);
    }

    void ctrlQQuits() {
        UiFixture fixture;
        CMainFrame& frame = fixture.StartFrame();
        QTest::keyClick(frame.Pages().ArtistBox().lineEdit(), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!frame.isVisible());
    }
};

VANTREL_UI_TEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
