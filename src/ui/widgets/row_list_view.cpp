#include "ui/widgets/row_list_view.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "ui/widgets/list_look.h"

namespace vantrel::ui {

int RowListView::RowAt(int y) const {
    return rowAt(y);
}

void RowListView::AddCommand(QMenu& menu, int commandId, const QString& text, bool enabled) {
    QAction& action = *menu.addAction(text);
    action.setData(commandId);
    action.setEnabled(enabled);
    connect(&action, &QAction::triggered, this,
            [this, commandId] { emit ContextCommand(commandId); });
}

void RowListView::contextMenuEvent(QContextMenuEvent* event) {
    // A mouse's menu event reaches the list through its viewport, in the viewport's coordinates;
    // the global position places it whichever way it came.
    const QPoint point = viewport()->mapFromGlobal(event->globalPos());
    emit RightClicked(RowAt(point.y()), point);
    event->accept();
}

void RowListView::keyPressEvent(QKeyEvent* event) {
    if (IsPlainEnter(*event)) {
        if (const int row = SelectedRow(); row >= 0) emit RowActivated(row);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace vantrel::ui
