#include "ui/widgets/song_list_view.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "ui/image_list.h"

namespace vantrel::ui {
namespace {

constexpr int kRowHeight = 18;
constexpr int kShownRows = 16;

}  // namespace

SongListView::SongListView(QWidget* parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setIconSize(ImageList::kImageSize);
    setSortingEnabled(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(1);
}

void SongListView::FitColumns(const QStringList& typicalTexts) {
    if (model() == nullptr) return;
    const QFontMetrics headingFont = horizontalHeader()->fontMetrics();
    const int headingMargins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) +
                               style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this);
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    for (int column = 0; column < model()->columnCount(); ++column) {
        const QString heading = model()->headerData(column, Qt::Horizontal).toString();
        const QString typical = column < typicalTexts.size() ? typicalTexts[column] : QString();
        const int picture = column == 0 ? iconSize().width() + margin : 0;
        const int needed =
            std::max(headingFont.horizontalAdvance(heading) + headingMargins,
                     fontMetrics().horizontalAdvance(typical) + picture + 2 * margin);
        if (columnWidth(column) < needed) setColumnWidth(column, needed);
    }
}

QSize SongListView::sizeHint() const {
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < horizontalHeader()->count(); ++column)
        width += columnWidth(column);
    const int height = 2 * frameWidth() + horizontalHeader()->sizeHint().height() +
                       kShownRows * verticalHeader()->defaultSectionSize();
    return {width, height};
}

}  // namespace vantrel::ui
