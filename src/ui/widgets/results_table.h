#pragma once

#include <QString>
#include <string>
#include <vector>

#include "core/transfer/file_checksums.h"
#include "core/transfer/song_info.h"
#include "ui/widgets/row_list_view.h"

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

class ResultsFilter;
class ResultsModel;

// The found files as the search page lists them: a table over the results model, sorted by a
// click on a heading and filtered by ResultsFilter. A "row" in this class's calls is a row of
// the model, in found order, whatever the list's order on screen. Enter and a double click on a
// row ask for its download; a right click opens the menu with Download, Copy URL, Open Song Page
// and Open Licence. A right click on the headings opens a menu that shows or hides each column;
// the header state keeps the choice.
class ResultsTable : public RowListView {
    Q_OBJECT

public:
    ResultsTable(const LanguagePack& language, QWidget* parent);

    // The rows to show, through this table's filter.
    void SetRows(ResultsModel& rows);
    [[nodiscard]] ResultsFilter& Filter() const { return *m_pFilter; }

    // A column's typical content, which FitColumns makes room for.
    void SetTypicalText(int column, const QString& text);
    // Widens every column whose heading or typical content does not fit; never narrows one, so
    // widths the user chose stay.
    void FitColumns();
    // Room for every column at its width, and for sixteen rows.
    [[nodiscard]] QSize sizeHint() const override;

    // Column widths, order and the sort from a kept header state; the rows follow its sort.
    void RestoreHeader(const QByteArray& state);

    // Every found row, shown or filtered out.
    [[nodiscard]] int rowCount() const;
    [[nodiscard]] QString ItemText(int row, int column) const;
    // The digests the row's site told its file must have.
    [[nodiscard]] FileChecksums Checksums(int row) const;
    // What the row's site or probe told of its song (its page and licence among it).
    [[nodiscard]] SongInfo Song(int row) const;
    // The site's name for the row's file, which its download is saved under; empty when the
    // file's address names it.
    [[nodiscard]] std::string SiteFileName(int row) const;
    // The first selected row from the top of the list, or -1.
    [[nodiscard]] int SelectedRow() const override;
    // Selects the row and makes it current; a row the filter hides is not selected.
    void SelectRow(int row);
    [[nodiscard]] int RowAt(int y) const override;
    // The menu of the rows, at a point of the list.
    void ShowContextMenu(const QPoint& point);
    // The menu of the columns, at a point of the headings.
    void ShowColumnsMenu(const QPoint& point);
    // The song's page and its licence's address of a row; empty when unknown.
    [[nodiscard]] QString SongPage(int row) const;
    [[nodiscard]] QString LicenceUrl(int row) const;

private:
    [[nodiscard]] int FoundRow(const QModelIndex& shown) const;

    const LanguagePack& m_language;
    ResultsModel* m_pRows = nullptr;
    ResultsFilter* m_pFilter;
    std::vector<QString> m_typicalTexts;
};

}  // namespace vantrel::ui
