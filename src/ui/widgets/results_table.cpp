#include "ui/widgets/results_table.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "ui/control_ids.h"
#include "ui/models/results_filter.h"
#include "ui/models/results_model.h"
#include "ui/qt_text.h"
#include "ui/widgets/list_look.h"

namespace vantrel::ui {
ResultsTable::ResultsTable(const LanguagePack& language, QWidget* parent)
    : QTableView(parent),
      m_language(language),
      m_pFilter(new ResultsFilter(this)),
      m_typicalTexts(ResultsModel::kColumnCount) {
    SetUpList(*this);
    setShowGrid(true);
    setMouseTracking(true);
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
    FitListColumns(*this, m_typicalTexts, ResultsModel::kType);
}

QSize ResultsTable::sizeHint() const {
    return ListSizeHint(*this);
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

FileChecksums ResultsTable::Checksums(int row) const {
    return m_pRows != nullptr ? m_pRows->Checksums(row) : FileChecksums();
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
                                        std::pair{cmd::kPopupCopyUrl, ids::kMenuCopyUrl},
                                        std::pair{cmd::kListen, ids::kMenuListen}}) {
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
    if (IsPlainEnter(*event)) {
        const int row = SelectedRow();
        if (row >= 0) emit RowActivated(row);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace vantrel::ui
