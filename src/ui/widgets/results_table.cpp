/*
 * Shows the results model through the table's own ResultsFilter and translates between rows on
 * screen and the model's found rows. Until SetRows attaches a model, each row accessor returns an
 * empty value. Selection, double clicks and RowAt go through FoundRow, so callers get found-order
 * rows. Both menus are built each time they open.
 */
#include "ui/widgets/results_table.h"

#include <QHeaderView>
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
    : RowListView(parent),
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
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
            &ResultsTable::ShowColumnsMenu);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double click on an index that maps to no model row emits nothing.
        if (const int row = FoundRow(index); row >= 0) emit RowActivated(row);
    });
}

void ResultsTable::SetRows(ResultsModel& rows) {
    m_pRows = &rows;
    m_pFilter->setSourceModel(&rows);
    // The long address stands last, after the song's columns.
    horizontalHeader()->moveSection(horizontalHeader()->visualIndex(ResultsModel::kUrl),
                                    ResultsModel::kColumnCount - 1);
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
    // If the state cannot be read, the header stays as it was and no sort is applied.
    if (!header.restoreState(state)) return;
    // A state kept while the list could not sort names no sort: the rows stay in found order.
    if (!header.isSortIndicatorShown()) header.setSortIndicator(-1, Qt::AscendingOrder);
    header.setSortIndicatorShown(true);
    // Sorts the rows to match the indicator as it now stands, section -1 included.
    sortByColumn(header.sortIndicatorSection(), header.sortIndicatorOrder());
}

int ResultsTable::rowCount() const {
    return m_pRows != nullptr ? m_pRows->rowCount() : 0;
}

QString ResultsTable::ItemText(int row, int column) const {
    return m_pRows != nullptr ? m_pRows->Text(row, column) : QString();
}

QString ResultsTable::SongPage(int row) const {
    return m_pRows != nullptr ? m_pRows->SongPage(row) : QString();
}

QString ResultsTable::LicenceUrl(int row) const {
    return m_pRows != nullptr ? m_pRows->LicenceUrl(row) : QString();
}

FileChecksums ResultsTable::Checksums(int row) const {
    return m_pRows != nullptr ? m_pRows->Checksums(row) : FileChecksums();
}

SongInfo ResultsTable::Song(int row) const {
    return m_pRows != nullptr ? m_pRows->Song(row) : SongInfo();
}

std::string ResultsTable::SiteFileName(int row) const {
    return m_pRows != nullptr ? m_pRows->SiteFileName(row) : std::string();
}

int ResultsTable::FoundRow(const QModelIndex& shown) const {
    const QModelIndex found = m_pFilter->mapToSource(shown);
    return found.isValid() ? found.row() : -1;
}

int ResultsTable::SelectedRow() const {
    QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    // selectedRows comes in selection order. Sorting the indexes by row puts the topmost shown row
    // first, and that row is then mapped to its found row.
    std::sort(rows.begin(), rows.end());
    return FoundRow(rows.front());
}

void ResultsTable::SelectRow(int row) {
    if (m_pRows == nullptr) return;
    // A found row the filter hides maps to an invalid index, so the selection is cleared instead.
    const QModelIndex shown = m_pFilter->mapFromSource(m_pRows->index(row, 0));
    if (!shown.isValid()) return clearSelection();
    selectRow(shown.row());
}

int ResultsTable::RowAt(int y) const {
    // Below the last row indexAt gives an invalid index, and FoundRow then returns -1.
    return FoundRow(indexAt(QPoint(0, y)).siblingAtColumn(0));
}

// The song's page and licence can be opened only when the selected row's service told them.
void ResultsTable::ShowContextMenu(const QPoint& point) {
    QMenu menu(this);
    const int row = SelectedRow();
    // Each entry pairs the command sent as ContextCommand with its menu text's string ID. Only the
    // page and licence entries can be disabled.
    const struct {
        int command;
        int text;
        bool enabled;
    } entries[] = {{cmd::kPopupDownload, ids::kMenuDownload, true},
                   {cmd::kPopupCopyUrl, ids::kMenuCopyUrl, true},
                   {cmd::kListen, ids::kMenuListen, true},
                   {cmd::kPopupOpenSongPage, ids::kMenuOpenSongPage, !SongPage(row).isEmpty()},
                   {cmd::kPopupOpenLicence, ids::kMenuOpenLicence, !LicenceUrl(row).isEmpty()}};
    for (const auto& entry : entries) {
        AddCommand(menu, entry.command, ToQt(m_language.LoadLangString(entry.text)), entry.enabled);
    }
    menu.exec(viewport()->mapToGlobal(point));
}

// One check per column, named by its heading; the last column shown cannot be hidden.
void ResultsTable::ShowColumnsMenu(const QPoint& point) {
    QHeaderView& header = *horizontalHeader();
    QMenu menu(this);
    // This is counted once before the loop. When only one column is shown, its check is disabled;
    // hidden columns can always be ticked.
    const int shown = header.count() - header.hiddenSectionCount();
    for (int visual = 0; visual < header.count(); ++visual) {
        const int column = header.logicalIndex(visual);
        QAction* action = menu.addAction(model()->headerData(column, Qt::Horizontal).toString());
        action->setCheckable(true);
        action->setChecked(!header.isSectionHidden(column));
        action->setEnabled(header.isSectionHidden(column) || shown > 1);
        action->setData(column);
        connect(action, &QAction::toggled, this, [this, column](bool show) {
            setColumnHidden(column, !show);
            // A column shown again may be too narrow, so the columns are refitted; hiding one
            // needs no refit.
            if (show) FitColumns();
        });
    }
    menu.exec(header.mapToGlobal(point));
}

}  // namespace vantrel::ui
