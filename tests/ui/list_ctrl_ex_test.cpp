// The report lists: row insertion, row IDs, progress values and ranges, the progress cells as
// drawn, and the context menus.
#include "ui/list_ctrl_ex.h"

#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include "ui/control_ids.h"
#include "ui/image_list.h"
#include "ui/progress_cell_delegate.h"
#include "ui_fixture.h"

using namespace vantrel::ui;

namespace {

// A download list as the pages window builds it, alone in a window.
struct DownloadList {
    ImageList images;
    CListCtrlEx list{images, nullptr};

    DownloadList() {
        for (const char* heading :
             {"File Name", "File Size", "Receive", "Progress", "Remaining Time", "Transfer Rate"})
            list.AddColumn(QString::fromLatin1(heading), Qt::AlignLeft, 100);
        list.AddColumn(QStringLiteral("ID"), Qt::AlignLeft, 0);
        list.EnableProgressCells();
        list.resize(700, 120);
    }

    int AddRow(const QString& progress, const QString& id) {
        return list.InsertRow(list.rowCount(), -1, {"song.mp3", "1 KB", "0", progress, "", "", id});
    }

    // The progress cell of a row as drawn on screen.
    QImage GrabProgressCell(int row) {
        list.show();
        const QRect cell = list.visualRect(list.model()->index(row, CListCtrlEx::kProgressColumn));
        return list.viewport()->grab(cell).toImage();
    }
};

int Pixels(const QImage& image, int y, const QColor& colour) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        if (QColor(image.pixel(x, y)) == colour) ++count;
    return count;
}

int BarPixels(const QImage& image, int y) {
    return Pixels(image, y, QApplication::palette().color(QPalette::Highlight));
}

}  // namespace

class ListCtrlExTest : public QObject {
    Q_OBJECT

private slots:
    // Each list picture has its own drawing at twice the size, which a screen at twice the
    // scale gets, with the strip's grey transparent at both sizes.
    void listImagesHaveTheirTwiceAsLargeForm() {
        const ImageList images;
        QCOMPARE(images.Count(), 6);
        for (int index = 0; index < images.Count(); ++index) {
            const QIcon icon = images.Icon(index);
            QCOMPARE(icon.availableSizes(), QList<QSize>({{43, 16}, {86, 32}}));
            for (const qreal scale : {1.0, 2.0}) {
                const QImage image = icon.pixmap(ImageList::kImageSize, scale).toImage();
                QCOMPARE(image.size(), ImageList::kImageSize * scale);
                QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            }
        }
    }

    void insertRowFillsGivenColumnsAndSkipsNullTexts() {
        DownloadList d;
        QCOMPARE(d.list.InsertRow(0, 5, {"a", QString(), "c"}), 0);
        QCOMPARE(d.list.InsertRow(0, 5, {"first"}), 0);
        QCOMPARE(d.list.InsertRow(99, 5, {"last"}), 2);
        QCOMPARE(d.list.ItemText(1, 0), QStringLiteral("a"));
        QCOMPARE(d.list.ItemText(1, 1), QString());
        QCOMPARE(d.list.ItemText(1, 2), QStringLiteral("c"));
        QCOMPARE(d.list.ItemText(0, 0), QStringLiteral("first"));
        QCOMPARE(d.list.ItemText(2, 0), QStringLiteral("last"));
        QCOMPARE(d.list.InsertRow(-1, 0, {"x"}), -1);
    }

    void rowIdsAndProgressValuesReadLeadingNumbers() {
        DownloadList d;
        const struct {
            QString id;
            QString progress;
            int rowId;
            int value;
        } cases[] = {
            {"7", "50 %", 7, 50},   {"12abc", "37%", 12, 37},   {"", "done", 0, -1},
            {"x", "song 5%", 0, 0}, {"499", "150 %", 499, 150}, {"-3", "-1 %", -3, -1},
        };
        for (const auto& c : cases) {
            const int row = d.AddRow(c.progress, c.id);
            QCOMPARE(d.list.GetRowId(row), c.rowId);
            QCOMPARE(d.list.GetProgressValue(row, CListCtrlEx::kProgressColumn), c.value);
        }
        QCOMPARE(d.list.GetRowId(-1), -1);
        const int row = d.AddRow("20 %", "1");
        QCOMPARE(d.list.SetProgress(row, 75), 20);
        QCOMPARE(d.list.ItemText(row, CListCtrlEx::kProgressColumn), QStringLiteral("75 %"));
        d.list.SetItemText(row, CListCtrlEx::kProgressColumn, "waiting");
        QCOMPARE(d.list.SetProgress(row, 1), -1);
    }

    void progressRangesDefaultTo100AndIgnoreUnknownIds() {
        DownloadList d;
        QCOMPARE(d.list.ProgressRange(0), 100);
        QCOMPARE(d.list.ProgressRange(999), 100);
        d.list.SetProgressRange(999, 4096);
        d.list.SetProgressRange(1000, 1);
        d.list.SetProgressRange(-1, 1);
        QCOMPARE(d.list.ProgressRange(999), 4096);
        QCOMPARE(d.list.ProgressRange(1000), 100);
        QCOMPARE(d.list.ProgressRange(-1), 100);
    }

    void progressCellsAreDrawnFilledToTheirShare() {
        DownloadList d;
        d.list.SetProgressRange(3, 2000);
        d.list.SetProgressRange(6, int64_t{3} << 30);  // a file of 3 GiB
        const struct {
            QString progress;
            QString id;
            double share;  // of the inner width
        } cases[] = {
            {"50 %", "1", 0.5},          {"0%", "2", 0.0},
            {"500 %", "3", 0.25},        {"100 %", "4", 1.0},
            {"2415919104 %", "6", 0.75},
        };
        for (const auto& c : cases) {
            const int row = d.AddRow(c.progress, c.id);
            const QImage cell = d.GrabProgressCell(row);
            const int inner = cell.width() - 2 * 2 - 2;
            // A row through the bar below the label's glyphs.
            const int y = cell.height() - 3;
            QVERIFY2(qAbs(BarPixels(cell, y) - c.share * inner) <= 1.0,
                     qPrintable(QStringLiteral("%1: %2 of %3 bar pixels")
                                    .arg(c.progress)
                                    .arg(BarPixels(cell, y))
                                    .arg(inner)));
        }
        // Only the download list's cells ending in '%' are bars; the others are plain text.
        const int row = d.AddRow("50 % done", "5");
        QCOMPARE(BarPixels(d.GrabProgressCell(row), d.GrabProgressCell(row).height() - 3), 0);
        // Nor is a text ending in '%' outside the progress column, such as a file name.
        d.list.SetItemText(row, 0, QStringLiteral("Remix 100%"));
        const QRect name = d.list.visualRect(d.list.model()->index(row, 0));
        const QImage nameCell = d.list.viewport()->grab(name).toImage();
        QCOMPARE(BarPixels(nameCell, nameCell.height() - 3), 0);
    }

    // On the selected row the bar is drawn in the selection's text colour over the selection,
    // so it is as plain to see as on the other rows.
    void selectedRowsBarStaysVisible() {
        DownloadList d;
        const int row = d.AddRow("50 %", "1");
        d.list.selectRow(row);
        const QImage cell = d.GrabProgressCell(row);
        const QPalette palette = d.list.palette();
        const int y = cell.height() - 3;
        const int inner = cell.width() - 2 * 2 - 2;
        QVERIFY(qAbs(Pixels(cell, y, palette.color(QPalette::HighlightedText)) - inner / 2) <= 3);
        QVERIFY(palette.color(QPalette::HighlightedText) != palette.color(QPalette::Highlight));
    }

    void progressLabelUsesTheWindowColourOverTheBar() {
        DownloadList d;
        const int row = d.AddRow("100 %", "1");
        const QImage cell = d.GrabProgressCell(row);
        const QColor window = d.list.palette().color(QPalette::Base);
        int labelPixels = 0;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 4; x < cell.width() - 4; ++x)
                if (QColor(cell.pixel(x, y)) == window) ++labelPixels;
        QVERIFY(labelPixels > 0);
    }

    void downloadMenuEnablesCancelAndResumeFromTheRowFlags() {
        DownloadList d;
        d.list.SetMenuName(QString::fromLatin1(CListCtrlEx::kDownloadMenu));
        const struct {
            bool running;
            bool paused;
            bool cancel;
            bool resume;
        } cases[] = {
            {false, false, true, true},
            {true, false, true, false},
            {false, true, false, true},
            {true, true, true, false},
        };
        for (const auto& c : cases) {
            d.list.SetRowFlags(c.running, c.paused);
            const auto menu = d.list.BuildContextMenu();
            QVERIFY(menu);
            const auto actions = menu->actions();
            QCOMPARE(actions.size(), 11);  // with two separators
            QCOMPARE(actions[0]->isEnabled(), c.cancel);
            QVERIFY(actions[1]->isEnabled());
            QCOMPARE(actions[2]->isEnabled(), c.resume);
            QVERIFY(actions[3]->isEnabled());  // Resume All
        }
        // The commands the page rules out for the row are disabled; the moves show their keys.
        d.list.SetRowFlags(false, false);
        d.list.SetDisabledCommands({cmd::kMoveUp, cmd::kOpenFile});
        const auto menu = d.list.BuildContextMenu();
        for (QAction* action : menu->actions()) {
            const int id = action->data().toInt();
            QCOMPARE(action->isEnabled(), id != cmd::kMoveUp && id != cmd::kOpenFile);
            if (id == cmd::kMoveDown)
                QVERIFY(action->text().endsWith(QStringLiteral("\tCtrl+Down")));
        }
    }

    void menuCommandsAreForwarded() {
        DownloadList d;
        QSignalSpy commands(&d.list, &CListCtrlEx::ContextCommand);
        QVERIFY(!d.list.BuildContextMenu());
        for (const QString& name : {QStringLiteral("downloadfileoperations"),
                                    QString::fromLatin1(CListCtrlEx::kFileMenu)}) {
            d.list.SetMenuName(name);
            const auto menu = d.list.BuildContextMenu();
            for (QAction* action : menu->actions()) action->trigger();
        }
        const int expected[] = {cmd::kRowCancel,     cmd::kRowClear,    cmd::kRowResume,
                                cmd::kResumeAll,     cmd::kMoveUp,      cmd::kMoveDown,
                                cmd::kOpenFile,      cmd::kOpenFolder,  cmd::kClearFinished,
                                cmd::kPopupDownload, cmd::kPopupCopyUrl};
        QCOMPARE(commands.size(), std::size(expected));
        for (size_t i = 0; i < std::size(expected); ++i)
            QCOMPARE(commands[i][0].toInt(), expected[i]);
    }

    void mulDivRoundsLikeTheSystemFunction() {
        const struct {
            int64_t a, b, c, result;
        } cases[] = {{50, 600, 100, 300},
                     {1, 1, 2, 1},
                     {1, 1, 3, 0},
                     {-1, 1, 2, -1},
                     {5, 5, 0, -1},
                     {100, 7, -2, -350},
                     {2147483647, 2, 1, 4294967294},
                     {INT64_MAX, 2, 1, -1}};
        for (const auto& c : cases) QCOMPARE(MulDiv(c.a, c.b, c.c), c.result);
    }
};

VANTREL_UI_TEST_MAIN(ListCtrlExTest)
#include "list_ctrl_ex_test.moc"
