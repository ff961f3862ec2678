/*
 * Sets up the Download page's table over a DownloadsModel. The constructor applies the shared list
 * look, then sets 16-pixel rows and draws cells through ProgressCellDelegate. Column fitting and
 * the size hint come from the list-look helpers, with the name column taken as the picture column.
 * The context menu is rebuilt from the kMenu table each time it is shown, with texts from the
 * language pack and each entry's enabled state asked of the caller.
 */
#include "ui/widgets/downloads_view.h"

#include <QHeaderView>
#include <QMenu>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "ui/control_ids.h"
#include "ui/models/downloads_model.h"
#include "ui/models/progress_cell_delegate.h"
#include "ui/qt_text.h"
#include "ui/widgets/accelerator_filter.h"
#include "ui/widgets/list_look.h"

namespace vantrel::ui {
namespace {

constexpr int kRowHeight = 16;

struct MenuEntry {
    int command;
    int text;
};

// 0: a separator.
constexpr MenuEntry kMenu[] = {{cmd::kRowCancel, ids::kMenuCancelRow},
                               {cmd::kRowClear, ids::kMenuClearRow},
                               {cmd::kRowResume, ids::kMenuResumeRow},
                               {cmd::kResumeAll, ids::kMenuResumeAll},
                               {0, 0},
                               {cmd::kMoveUp, ids::kMenuMoveUp},
                               {cmd::kMoveDown, ids::kMenuMoveDown},
                               {0, 0},
                               {cmd::kOpenFile, ids::kMenuOpenFile},
                               {cmd::kOpenFolder, ids::kMenuOpenFolder},
                               {cmd::kClearFinished, ids::kMenuClearFinished}};

}  // namespace

DownloadsView::DownloadsView(QWidget* parent) : RowListView(parent) {
    SetUpList(*this);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new ProgressCellDelegate(this));
    // Both the minimum and the default height are set to 16, replacing the 18 that SetUpList gave.
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
}

void DownloadsView::SetRows(DownloadsModel& rows) {
    setModel(&rows);
    // Called after setModel, because the column only exists once the model is set.
    setColumnHidden(DownloadsModel::kId, true);
}

void DownloadsView::SetTypicalText(int column, const QString& text) {
    // Columns outside the seven stored typical texts are ignored.
    if (column >= 0 && static_cast<size_t>(column) < m_typicalTexts.size())
        m_typicalTexts[static_cast<size_t>(column)] = text;
}

void DownloadsView::FitColumns() {
    // kName is passed as the picture column, so the icon width is added to that column's need.
    FitListColumns(*this, m_typicalTexts, DownloadsModel::kName);
    GrowColumnsToRows(*this);
}

QSize DownloadsView::sizeHint() const {
    return ListSizeHint(*this);
}

int DownloadsView::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    // With single selection the first selected row is the only one; -1 means nothing is selected.
    return rows.isEmpty() ? -1 : rows.front().row();
}

void DownloadsView::SelectRow(int row) {
    // A row out of range, or a missing model, leaves the selection unchanged.
    if (model() != nullptr && row >= 0 && row < model()->rowCount()) selectRow(row);
}

void DownloadsView::ShowContextMenu(const QPoint& point, const LanguagePack& language,
                                    const std::function<bool(int command)>& enabled) {
    QMenu menu(this);
    for (const MenuEntry& entry : kMenu) {
        if (entry.command == 0) {
            menu.addSeparator();
            continue;
        }
        // The key of the command, where it has one, shows beside it as in the main menu.
        const QKeySequence key = AcceleratorFilter::KeyOf(entry.command);
        // The text is the pack string, then a tab, then the key in the platform's notation. For
        // example, the move-up entry shows Ctrl+Up, while kRowCancel has no key and gets its text
        // alone.
        AddCommand(menu, entry.command,
                   ToQt(language.LoadLangString(entry.text)) +
                       (key.isEmpty() ? QString()
                                      : QLatin1Char('\t') + key.toString(QKeySequence::NativeText)),
                   enabled(entry.command));
    }
    // The point is taken as viewport coordinates; exec blocks until the menu closes.
    menu.exec(viewport()->mapToGlobal(point));
}

}  // namespace vantrel::ui
