#include "ui/widgets/results_table.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "ui/control_ids.h"
#include "ui/image_list.h"
#include "ui/models/results_filter.h"
#include "ui/models/results_model.h"
#include "ui/qt_text.h"

namespace vantrel::ui {
namespace {

constexpr int kRowHeight = 18;
constexpr int kShownRows = 16;

}  // namespace

ResultsTable::ResultsTable(const LanguagePack& language, QWidget* parent)
    : QTableView(parent),
      m_language(language),
      m_pFilter(new ResultsFilter(this)),
      m_typicalTexts(ResultsModel::kColumnCount) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(true);
    setWordWrap(false);
    setIconSize(ImageList::kImageSize);
    setMouseTracking(true);
    // Tab moves on to the next control instead of from cell to cell.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(1);
    // Rows stay in found order until a heading is clicked.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setModel(m_pFilter);
    setSortingEnabled(true);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const int row = FoundRow(index); row >= 0) emit RowActivated(row);
    });
}

void ResultsTable::SetRows(ResultsModel& rows) {
    m_pRows = &rows;
    m_pFilter->setSourceModel(&rows);
}

void ResultsTable::SetTypicalText(int column, const QString& text) {
    if (column >= 0 && static_cast<size_t>(column) < m_typicalTexts.size())
        m_typicalTexts[static_cast<size_t>(column)] = text;
}

void ResultsTable::FitColumns() {
    const QFontMetrics cellFont = fontMetrics();
    const QFontMetrics headingFont = horizontalHeader()->fontMetrics();
    const int headingMargins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) +
                               style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this);
    // A cell keeps a margin on either side of its text and of its picture.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    for (int column = 0; column < model()->columnCount(); ++column) {
        const QString heading = model()->headerData(column, Qt::Horizontal).toString();
        const int picture = column == ResultsModel::kType ? iconSize().width() + margin : 0;
        const int typical =
            cellFont.horizontalAdvance(m_typicalTexts[static_cast<size_t>(column)]) + picture +
            2 * margin;
        const int needed =
            std::max(headingFont.horizontalAdvance(heading) + headingMargins, typical);
        if (columnWidth(column) < needed) setColumnWidth(column, needed);
    }
}

QSize ResultsTable::sizeHint() const {
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < model()->columnCount(); ++column)
        if (!isColumnHidden(column)) width += columnWidth(column);
    const int height = 2 * frameWidth() + horizontalHeader()->sizeHint().height() +
                       kShownRows * verticalHeader()->defaultSectionSize();
    return {width, height};
}

void ResultsTable::RestoreHeader(const QByteArray& state) {
    QHeaderView& header = *horizontalHeader();
    if (!header.restoreState(state)) return;
    // A state kept while the list could not sort names no sort: the rows stay in found order.
    if (!header.isSortIndicatorShown()) header.setSortIndicator(-1, Qt::AscendingOrder);
    header.setSortIndicatorShown(true);
    sortByColumn(header.sortIndicatorSection(), header.sortIndicatorOrder());
}

int ResultsTable::rowCount() const {
    return m_pRows != nullptr ? m_pRows->rowCount() : 0;
}

QString ResultsTable::ItemText(int row, int column) const {
    return m_pRows != nullptr ? m_pRows->Text(row, column) : QString();
}

int ResultsTable::FoundRow(const QModelIndex& shown) const {
    const QModelIndex found = m_pFilter->mapToSource(shown);
    return found.isValid() ? found.row() : -1;
}

int ResultsTable::SelectedRow() const {
    QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    std::sort(rows.begin(), rows.end());
    return FoundRow(rows.front());
}

void ResultsTable::SelectRow(int row) {
    if (m_pRows == nullptr) return;
    const QModelIndex shown = m_pFilter->mapFromSource(m_pRows->index(row, 0));
    if (!shown.isValid()) return clearSelection();
    selectRow(shown.row());
}

int ResultsTable::RowAt(int y) const {
    return FoundRow(indexAt(QPoint(0, y)).siblingAtColumn(0));
}

void ResultsTable::ShowContextMenu(const QPoint& point) {
    QMenu menu(this);
    for (const auto& [command, text] : {std::pair{cmd::kPopupDownload, ids::kMenuDownload},
                                        std::pair{cmd::kPopupCopyUrl, ids::kMenuCopyUrl}}) {
        QAction* action = menu.addAction(ToQt(m_language.LoadLangString(text)));
        action->setData(command);
        connect(action, &QAction::triggered, this,
                [this, id = command] { emit ContextCommand(id); });
    }
    menu.exec(viewport()->mapToGlobal(point));
}

void ResultsTable::contextMenuEvent(QContextMenuEvent* event) {
    // A mouse's menu event reaches the list through its viewport, in the viewport's coordinates;
    // the global position places it whichever way it came.
    const QPoint point = viewport()->mapFromGlobal(event->globalPos());
    emit RightClicked(RowAt(point.y()), point);
    event->accept();
}

void ResultsTable::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const int row = SelectedRow();
        if (row >= 0) emit RowActivated(row);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace vantrel::ui
