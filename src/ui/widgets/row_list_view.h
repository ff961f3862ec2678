#pragma once

#include <QTableView>

class QMenu;

namespace vantrel::ui {

// A list of rows that tells its page what the user does to a row: a right click (the page
// decides what the menu offers), a command chosen in the row menu, and Enter on the selected
// row. A "row" is the subclass's own: a row of its model, whatever order the list shows.
class RowListView : public QTableView {
    Q_OBJECT

public:
    using QTableView::QTableView;

    // The selected row, or -1.
    [[nodiscard]] virtual int SelectedRow() const = 0;
    // The row shown at a height of the list, or -1.
    [[nodiscard]] virtual int RowAt(int y) const;

signals:
    // A right click on a row (-1 when below the rows), in viewport coordinates.
    void RightClicked(int row, const QPoint& point);
    // A command chosen in the row menu.
    void ContextCommand(int commandId);
    // Enter on a selected row (and whatever else the subclass takes for it).
    void RowActivated(int row);

protected:
    // Adds a command to the row menu: choosing it sends ContextCommand with `commandId`.
    void AddCommand(QMenu& menu, int commandId, const QString& text, bool enabled);

    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace vantrel::ui
