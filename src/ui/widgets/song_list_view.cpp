/*
 * Gives the play list's table the shared list look plus sorting; it fits and sizes itself through
 * the shared helpers, with column 0 as the picture column.
 */
#include "ui/widgets/song_list_view.h"

#include <QHeaderView>

#include "ui/widgets/list_look.h"

namespace vantrel::ui {

SongListView::SongListView(QWidget* parent) : QTableView(parent) {
    SetUpList(*this);
    setSortingEnabled(true);
}

void SongListView::FitColumns(const QStringList& typicalTexts) {
    FitListColumns(*this, typicalTexts, 0);
}

QSize SongListView::sizeHint() const {
    return ListSizeHint(*this);
}

}  // namespace vantrel::ui
