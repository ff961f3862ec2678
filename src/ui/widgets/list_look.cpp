/*
 * Shared look and sizing for the table lists. SetUpList gives a view read-only whole-row
 * selection, fixed 18-pixel rows and no row header. FitListColumns and GrowColumnsToRows only
 * widen visible columns: the first for headings and typical texts, the second for row content
 * capped at 32 average characters. ListSizeHint asks for room for the shown columns and sixteen
 * rows, and IsPlainEnter recognises Enter pressed without modifiers.
 */
#include "ui/widgets/list_look.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

#include "ui/widgets/image_list.h"

namespace vantrel::ui {
namespace {

constexpr int kRowHeight = 18;
constexpr int kShownRows = 16;
// The most characters a column grows to for what its rows hold.
constexpr int kWidestFit = 32;

}  // namespace

void SetUpList(QTableView& view) {
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setWordWrap(false);
    // The icon size matches the 43 by 16 list pictures, so they are drawn unscaled.
    view.setIconSize(ImageList::kImageSize);
    // Tab moves on to the next control instead of from cell to cell.
    view.setTabKeyNavigation(false);
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(kRowHeight);
    // The last column takes any spare width.
    view.horizontalHeader()->setStretchLastSection(true);
    view.horizontalHeader()->setHighlightSections(false);
    // A minimum of 1 lets a column be made as narrow as one pixel.
    view.horizontalHeader()->setMinimumSectionSize(1);
}

void GrowColumnsToRows(QTableView& view) {
    if (view.model() == nullptr) return;
    // Example: with an average character width of 7 pixels, the cap is 224.
    const int widest = view.fontMetrics().averageCharWidth() * kWidestFit;
    for (int column = 0; column < view.model()->columnCount(); ++column) {
        // Public on the item view, protected on the table view that overrides it.
        const QAbstractItemView& items = view;
        const int content = std::min(items.sizeHintForColumn(column), widest);
        if (!view.isColumnHidden(column) && view.columnWidth(column) < content)
            view.setColumnWidth(column, content);
    }
}

void FitListColumns(QTableView& view, std::span<const QString> typicalTexts, int pictureColumn) {
    if (view.model() == nullptr) return;
    const QStyle& style = *view.style();
    const QFontMetrics cellFont = view.fontMetrics();
    const QFontMetrics headingFont = view.horizontalHeader()->fontMetrics();
    // Room for the heading's margin on both sides plus a sort mark.
    const int headingMargins = 2 * style.pixelMetric(QStyle::PM_HeaderMargin, nullptr, &view) +
                               style.pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &view);
    // A cell keeps a margin on either side of its text and of its picture.
    const int margin = 2 * (style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    for (int column = 0; column < view.model()->columnCount(); ++column) {
        if (view.isColumnHidden(column)) continue;
        const QString heading = view.model()->headerData(column, Qt::Horizontal).toString();
        const auto index = static_cast<size_t>(column);
        const QString typical = index < typicalTexts.size() ? typicalTexts[index] : QString();
        // Example: in the picture column, with a 43-pixel icon and a margin of 4, the cell needs
        // 47 + 8 = 55 pixels beyond its text.
        const int picture = column == pictureColumn ? view.iconSize().width() + margin : 0;
        const int needed = std::max(headingFont.horizontalAdvance(heading) + headingMargins,
                                    cellFont.horizontalAdvance(typical) + picture + 2 * margin);
        if (view.columnWidth(column) < needed) view.setColumnWidth(column, needed);
    }
}

QSize ListSizeHint(const QTableView& view) {
    // The vertical scroll bar's width is always counted, so the hint does not change once rows
    // start to scroll.
    int width = 2 * view.frameWidth() + view.verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < view.horizontalHeader()->count(); ++column)
        if (!view.isColumnHidden(column)) width += view.columnWidth(column);
    // This uses the view's own row height, so the 16-pixel download rows ask for 256 pixels of
    // rows.
    const int height = 2 * view.frameWidth() + view.horizontalHeader()->sizeHint().height() +
                       kShownRows * view.verticalHeader()->defaultSectionSize();
    return {width, height};
}

bool IsPlainEnter(const QKeyEvent& event) {
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    // The keypad flag is ignored so keypad Enter counts, while Shift+Enter does not.
    return enter && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace vantrel::ui
