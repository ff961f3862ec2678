// The download list as drawn: its rows' readings in units, the progress cells filled to their
// share, and the context menu with the commands a row allows.
#include "ui/widgets/downloads_view.h"

#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "core/language/language_pack.h"
#include "core/runtime/worker_registry.h"
#include "core/transfer/download_list.h"
#include "support/temp_dir.h"
#include "support/transfer_events_recorder.h"
#include "ui/control_ids.h"
#include "ui/models/downloads_model.h"
#include "ui/widgets/image_list.h"
#include "ui_fixture.h"

using vantrel::test::CellText;
using namespace vantrel::ui;
using vantrel::DownloadList;
using vantrel::KeptDownload;

namespace {

// A download list alone in a window, with paused rows as a restart brings them back; no
// download runs.
struct Downloads {
    vantrel::test::TempDir dir;
    vantrel::LanguagePack texts{dir.Str() + "/"};
    vantrel::test::TransferEventsRecorder events;
    vantrel::TransferContext context{events, events, texts, {}};
    vantrel::WorkerRegistry workers;
    vantrel::DownloadSlots downloadSlots{workers, context};
    DownloadList list{downloadSlots, texts, 1};
    ImageList images;
    DownloadsModel model{list, texts, images};
    DownloadsView view{nullptr};

    Downloads() {
        view.SetRows(model);
        for (int column = 0; column < DownloadsModel::kId; ++column)
            view.setColumnWidth(column, 100);
        view.resize(700, 160);
    }

    int AddRow(const std::string& name, int64_t bytes, int64_t size) {
        KeptDownload kept;
        kept.url = "http://127.0.0.1:9/" + name;
        kept.fileName = name;
        kept.musicDir = dir.Str() + "/";
        kept.bytes = bytes;
        kept.size = size;
        return static_cast<int>(*list.IndexOf(list.AddKept(kept, false)));
    }

    // The progress cell of a row as drawn on screen.
    QImage GrabProgressCell(int row) {
        view.show();
        const QRect cell = view.visualRect(model.index(row, DownloadsModel::kProgress));
        return view.viewport()->grab(cell).toImage();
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

class DownloadsViewTest : public QObject {
    Q_OBJECT

private slots:
    // Sizes in one unit, the share as a percentage that a screen reader reads too, "Paused"
    // with no rate; a row whose size is not known shows what it has and no share.
    void rowsReadInOneUnitWithTheirShare() {
        Downloads d;
        const struct {
            int64_t bytes, size;
            QString shownSize, received, progress;
        } cases[] = {
            {180224, 1048576, "1.00 MB", "0.17 MB", "17%"},
            {0, 1048576, "1.00 MB", "0.00 MB", "0%"},
            {512, 2048, "2.0 KB", "0.5 KB", "25%"},
            {3221225472 / 4 * 3, 3221225472, "3.00 GB", "2.25 GB", "75%"},
            {0, -1, "", "", ""},
            {5000, -1, "", "4.9 KB", ""},
        };
        for (const auto& c : cases) {
            const int row = d.AddRow("song.mp3", c.bytes, c.size);
            QCOMPARE(CellText(d.view, row, DownloadsModel::kSize), c.shownSize);
            QCOMPARE(CellText(d.view, row, DownloadsModel::kReceived), c.received);
            QCOMPARE(CellText(d.view, row, DownloadsModel::kProgress), c.progress);
            QCOMPARE(d.model.index(row, DownloadsModel::kProgress)
                         .data(Qt::AccessibleTextRole)
                         .toString(),
                     c.progress);
            QCOMPARE(CellText(d.view, row, DownloadsModel::kTimeLeft), QStringLiteral("Paused"));
            QCOMPARE(CellText(d.view, row, DownloadsModel::kRate), QString());
        }
    }

    void progressCellsAreDrawnFilledToTheirShare() {
        Downloads d;
        const struct {
            int64_t bytes, size;
            double share;  // of the inner width
        } cases[] = {
            {1000, 2000, 0.5},
            {0, 2000, 0.0},
            {500, 2000, 0.25},
            {2000, 2000, 1.0},
            {int64_t{3} << 30, int64_t{4} << 30, 0.75},
        };
        for (const auto& c : cases) {
            const int row = d.AddRow("song.mp3", c.bytes, c.size);
            const QImage cell = d.GrabProgressCell(row);
            const int inner = cell.width() - 2 * 2 - 2;
            // A row through the bar below the label's glyphs.
            const int y = cell.height() - 3;
            QVERIFY2(qAbs(BarPixels(cell, y) - c.share * inner) <= 1.0,
                     qPrintable(QStringLiteral("%1 of %2: %3 of %4 bar pixels")
                                    .arg(c.bytes)
                                    .arg(c.size)
                                    .arg(BarPixels(cell, y))
                                    .arg(inner)));
        }
        // No bar without a size, nor for a name that ends in '%'.
        const int row = d.AddRow("Remix 100%", 10, -1);
        QCOMPARE(BarPixels(d.GrabProgressCell(row), d.GrabProgressCell(row).height() - 3), 0);
        const QRect name = d.view.visualRect(d.model.index(row, DownloadsModel::kName));
        const QImage nameCell = d.view.viewport()->grab(name).toImage();
        QCOMPARE(BarPixels(nameCell, nameCell.height() - 3), 0);
    }

    // On the selected row the bar is drawn in the selection's text colour over the selection,
    // so it is as plain to see as on the other rows; the label shows in the window's colour
    // over the bar.
    void theBarStaysVisibleOnTheSelectedRowAndUnderItsLabel() {
        Downloads d;
        const int row = d.AddRow("song.mp3", 50, 100);
        d.view.SelectRow(row);
        const QImage cell = d.GrabProgressCell(row);
        const QPalette palette = d.view.palette();
        const int y = cell.height() - 3;
        const int inner = cell.width() - 2 * 2 - 2;
        QVERIFY(qAbs(Pixels(cell, y, palette.color(QPalette::HighlightedText)) - inner / 2) <= 3);
        QVERIFY(palette.color(QPalette::HighlightedText) != palette.color(QPalette::Highlight));

        const int full = d.AddRow("full.mp3", 100, 100);
        const QImage done = d.GrabProgressCell(full);
        const QColor window = d.view.palette().color(QPalette::Base);
        int labelPixels = 0;
        for (int line = 0; line < done.height(); ++line)
            for (int x = 4; x < done.width() - 4; ++x)
                if (QColor(done.pixel(x, line)) == window) ++labelPixels;
        QVERIFY(labelPixels > 0);
    }

    // Each command is enabled as the page says, shows its key where it has one, and is
    // forwarded when chosen.
    void theMenuEnablesWhatTheRowAllowsAndForwardsTheChoice() {
        Downloads d;
        (void)d.AddRow("song.mp3", 0, -1);
        QSignalSpy commands(&d.view, &DownloadsView::ContextCommand);
        const int shown[] = {cmd::kRowCancel, cmd::kRowClear,   cmd::kRowResume,
                             cmd::kResumeAll, cmd::kMoveUp,     cmd::kMoveDown,
                             cmd::kOpenFile,  cmd::kOpenFolder, cmd::kClearFinished};
        // A disabled command is not forwarded.
        const int expected[] = {cmd::kRowCancel,    cmd::kRowClear, cmd::kRowResume,
                                cmd::kResumeAll,    cmd::kMoveDown, cmd::kOpenFolder,
                                cmd::kClearFinished};
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            QList<QAction*> actions;
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) actions << action;
            QCOMPARE(actions.size(), static_cast<qsizetype>(std::size(shown)));
            for (qsizetype i = 0; i < actions.size(); ++i) {
                QAction* action = actions[i];
                const int id = action->data().toInt();
                QCOMPARE(id, shown[i]);
                QCOMPARE(action->isEnabled(), id != cmd::kMoveUp && id != cmd::kOpenFile);
                if (id == cmd::kMoveDown)
                    QVERIFY(action->text().endsWith(QStringLiteral("\tCtrl+Down")));
                action->trigger();
            }
            menu->close();
        });
        d.view.ShowContextMenu({5, 5}, d.texts,
                               [](int id) { return id != cmd::kMoveUp && id != cmd::kOpenFile; });
        QCOMPARE(commands.size(), static_cast<qsizetype>(std::size(expected)));
        for (size_t i = 0; i < std::size(expected); ++i)
            QCOMPARE(commands[static_cast<qsizetype>(i)][0].toInt(), expected[i]);
    }
};

VANTREL_UI_TEST_MAIN(DownloadsViewTest)
#include "downloads_view_test.moc"
