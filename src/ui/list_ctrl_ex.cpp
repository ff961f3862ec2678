/*
 * Implements the report list: columns are appended with their alignment and typical text, cells
 * are created on demand with that alignment, and column 0 carries each row's picture. Download
 * rows keep progress as the text "<n> %" in kProgressColumn, measured against a range stored per
 * row ID in a fixed array of kRangeCount slots, the ID being read from kIdColumn. Context menus
 * are built anew for each showing from a table keyed by name, with texts from the language pack or
 * the string table, and enabled from the disabled list and the row flags. A chosen item comes back
 * as ContextCommand; right clicks and Enter become signals for the owner.
 */
#include "ui/list_ctrl_ex.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/settings/settings_store.h"
#include "ui/accelerator_filter.h"
#include "ui/control_ids.h"
#include "ui/image_list.h"
#include "ui/progress_cell_delegate.h"
#include "ui/widgets/list_look.h"

namespace vantrel::ui {
namespace {

// The most characters a column grows to for what its rows hold.
constexpr int kWidestFit = 32;

// EnableProgressCells sets this as both the minimum and the default section height, so every
// download row is exactly this tall.
constexpr int kProgressRowHeight = 16;

// An id of 0 marks a separator, as BuildContextMenu reads it.
struct MenuEntry {
    int id;
    int textId;
};

// The context menus by name, each item with the number of its text.
std::vector<MenuEntry> MenuEntries(const QString& name) {
    // Names match regardless of case; an unknown name gives an empty list, which BuildContextMenu
    // turns into no menu. BuildContextMenu relies on the download entries' order: cancel at 0 and
    // resume at 2.
    if (name.compare(CListCtrlEx::kDownloadMenu, Qt::CaseInsensitive) == 0)
        return {{cmd::kRowCancel, ids::kMenuCancelRow},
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
    if (name.compare(CListCtrlEx::kFileMenu, Qt::CaseInsensitive) == 0)
        return {{cmd::kPopupDownload, ids::kMenuDownload}, {cmd::kPopupCopyUrl, ids::kMenuCopyUrl}};
    return {};
}

}  // namespace

CListCtrlEx::CListCtrlEx(const ImageList& images, QWidget* parent)
    : QTableWidget(parent), m_images(images) {
    // Each row ID starts at kDefaultRange, so a bar drawn before SetProgressRange is measured
    // against 100.
    m_aProgressRange.fill(kDefaultRange);
    SetUpList(*this);
    setShowGrid(true);
    setMouseTracking(true);
}

void CListCtrlEx::AddColumn(const QString& heading, Qt::Alignment alignment, int width) {
    const int column = columnCount();
    setColumnCount(column + 1);
    auto* header = new QTableWidgetItem(heading);
    header->setTextAlignment(alignment | Qt::AlignVCenter);
    setHorizontalHeaderItem(column, header);
    // These vectors grow by one per column, so they stay indexed by column number for Cell and
    // FitColumns.
    m_alignments.push_back(alignment);
    m_typicalTexts.emplace_back();
    if (width == 0)
        setColumnHidden(column, true);
    else
        setColumnWidth(column, width);
}

void CListCtrlEx::SetTypicalText(int column, const QString& text) {
    if (column >= 0 && static_cast<size_t>(column) < m_typicalTexts.size())
        m_typicalTexts[static_cast<size_t>(column)] = text;
}

// A few rows only (sites, downloads): a column also grows to what its rows hold, with the
// check box or picture beside a cell's text, so no row is cut at the window's first size. A
// long reason (a failed site's page address) is cut instead of pushing the other columns out
// of sight; its tip holds it whole.
void CListCtrlEx::FitColumns() {
    FitListColumns(*this, m_typicalTexts, 0);
    // For example, with an average character width of 7, widest is 224 pixels: a column at 80
    // whose rows want 150 grows to 150, and one whose rows want 300 grows only to 224.
    const int widest = fontMetrics().averageCharWidth() * kWidestFit;
    for (int column = 0; column < columnCount(); ++column) {
        const int content = std::min(sizeHintForColumn(column), widest);
        if (!isColumnHidden(column) && columnWidth(column) < content)
            setColumnWidth(column, content);
    }
}

QSize CListCtrlEx::sizeHint() const {
    return ListSizeHint(*this);
}

void CListCtrlEx::EnableProgressCells() {
    setItemDelegate(new ProgressCellDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setMinimumSectionSize(kProgressRowHeight);
    verticalHeader()->setDefaultSectionSize(kProgressRowHeight);
}

// Returns the existing item or makes one with its column's alignment, so SetItemText and
// SetProgress can write to cells InsertRow left empty; a column beyond m_alignments keeps the
// default alignment.
QTableWidgetItem* CListCtrlEx::Cell(int row, int column) {
    QTableWidgetItem* cell = item(row, column);
    if (cell != nullptr) return cell;
    cell = new QTableWidgetItem;
    if (static_cast<size_t>(column) < m_alignments.size())
        cell->setTextAlignment(m_alignments[static_cast<size_t>(column)] | Qt::AlignVCenter);
    setItem(row, column, cell);
    return cell;
}

int CListCtrlEx::InsertRow(int row, int image, const QStringList& texts) {
    if (row < 0 || columnCount() == 0) return -1;
    // A row past the end appends: row 10 in a three-row list goes in at 3.
    row = std::min(row, rowCount());
    insertRow(row);
    Cell(row, 0)->setText(texts.value(0));
    SetItemImage(row, image);
    // Texts beyond the column count are ignored; a null text makes no cell, while an empty
    // non-null one makes an empty cell.
    for (int column = 1; column < texts.size() && column < columnCount(); ++column)
        if (!texts[column].isNull()) Cell(row, column)->setText(texts[column]);
    return row;
}

void CListCtrlEx::SetItemText(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
    Cell(row, column)->setText(text);
}

QString CListCtrlEx::ItemText(int row, int column) const {
    const QTableWidgetItem* cell = item(row, column);
    return cell != nullptr ? cell->text() : QString();
}

void CListCtrlEx::SetItemImage(int row, int image) {
    if (row < 0 || row >= rowCount() || columnCount() == 0) return;
    Cell(row, 0)->setIcon(m_images.Icon(image));
}

int CListCtrlEx::GetRowId(int row) const {
    if (row == -1) return -1;
    return ParseLeadingInt(ItemText(row, kIdColumn).toStdString());
}

int64_t CListCtrlEx::GetProgressValue(int row, int column) const {
    const QString text = ItemText(row, column);
    // A text without a trailing '%', such as an empty cell, gives -1.
    if (!text.endsWith(QLatin1Char('%'))) return -1;
    return ParseLeadingInt64(text.toStdString());
}

// The cell holds the bytes received, against the row's range, for the bar; a screen reader
// reads the share of the range instead ("20%").
int64_t CListCtrlEx::SetProgress(int row, int64_t value) {
    const int64_t previous = GetProgressValue(row, kProgressColumn);
    SetItemText(row, kProgressColumn, QStringLiteral("%1 %").arg(value));
    // The range is looked up by the ID in the row's ID column, not by the row index, so it follows
    // the row when rows move.
    const int64_t range = ProgressRange(GetRowId(row));
    const int64_t percent = range > 0 ? std::clamp<int64_t>(value * 100 / range, 0, 100) : 0;
    Cell(row, kProgressColumn)->setData(Qt::AccessibleTextRole, QStringLiteral("%1%").arg(percent));
    return previous;
}

void CListCtrlEx::SetProgressRange(int rowId, int64_t range) {
    // IDs outside 0..kRangeCount-1 are ignored here and read back as kDefaultRange.
    if (rowId >= 0 && rowId < kRangeCount) m_aProgressRange[static_cast<size_t>(rowId)] = range;
}

int64_t CListCtrlEx::ProgressRange(int rowId) const {
    if (rowId < 0 || rowId >= kRangeCount) return kDefaultRange;
    return m_aProgressRange[static_cast<size_t>(rowId)];
}

// Scans from the top, so when several rows are selected the topmost one wins.
int CListCtrlEx::SelectedRow() const {
    for (int row = 0; row < rowCount(); ++row)
        if (selectionModel()->isRowSelected(row, QModelIndex())) return row;
    return -1;
}

void CListCtrlEx::SetRowFlags(bool running, bool paused) {
    m_bRowRunning = running;
    m_bRowPaused = paused;
}

std::unique_ptr<QMenu> CListCtrlEx::BuildContextMenu() {
    const auto entries = MenuEntries(m_strMenuName);
    // With no known menu name there is no menu, and ShowContextMenu shows nothing.
    if (entries.empty()) return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    for (const MenuEntry& entry : entries) {
        if (entry.id == 0) {
            menu->addSeparator();
            continue;
        }
        // Texts come from the language pack when one is set, otherwise from the built-in string
        // table.
        const std::string text = m_pLanguage != nullptr ? m_pLanguage->LoadLangString(entry.textId)
                                                        : StringTable::Get(entry.textId);
        // The key of the command, where it has one, shows beside it as in the main menu.
        const QKeySequence key = AcceleratorFilter::KeyOf(entry.id);
        QAction* action = menu->addAction(
            QString::fromStdString(text) +
            (key.isEmpty() ? QString()
                           : QLatin1Char('\t') + key.toString(QKeySequence::NativeText)));
        action->setData(entry.id);
        // The disabled list is applied first; for the download menu, the row flags below then
        // override it for cancel and resume.
        action->setEnabled(!m_disabledCommands.contains(entry.id));
        connect(action, &QAction::triggered, this,
                [this, id = entry.id] { emit ContextCommand(id); });
    }
    // Separators count among the actions too, but they come after indices 0 and 2 in MenuEntries,
    // so those indices still hold cancel and resume.
    if (m_strMenuName.compare(kDownloadMenu, Qt::CaseInsensitive) != 0) return menu;
    const auto actions = menu->actions();
    QAction* cancel = actions[0];
    QAction* resume = actions[2];
    if (m_bRowPaused) {
        cancel->setEnabled(false);
        resume->setEnabled(true);
    }
    // Running is applied after paused, so when both flags are set, cancel ends enabled and resume
    // disabled.
    if (m_bRowRunning) {
        cancel->setEnabled(true);
        resume->setEnabled(false);
    }
    return menu;
}

void CListCtrlEx::ShowContextMenu(const QPoint& point) {
    const std::unique_ptr<QMenu> menu = BuildContextMenu();
    // exec runs the menu modally; a chosen action emits ContextCommand before exec returns, and
    // the menu is deleted when the function ends.
    if (menu) menu->exec(viewport()->mapToGlobal(point));
}

void CListCtrlEx::contextMenuEvent(QContextMenuEvent* event) {
    // A mouse's menu event reaches the list through its viewport, in the viewport's coordinates;
    // the global position places it whichever way it came.
    const QPoint point = viewport()->mapFromGlobal(event->globalPos());
    // rowAt gives -1 below the last row; the point is in viewport coordinates.
    emit RightClicked(rowAt(point.y()), point);
    event->accept();
}

void CListCtrlEx::keyPressEvent(QKeyEvent* event) {
    // Plain Enter is always consumed, even with no row selected, so the table's own handling never
    // sees it; other keys go to QTableWidget.
    if (IsPlainEnter(*event)) {
        const int row = SelectedRow();
        if (row >= 0) emit RowActivated(row);
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

}  // namespace vantrel::ui
