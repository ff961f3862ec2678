#pragma once

#include <QSize>
#include <QString>
#include <span>

class QKeyEvent;
class QTableView;

namespace vantrel::ui {

// What every list of the window shares: whole rows selected, no cell editing, no wrapping, a
// fixed row height without row numbers, Tab leaving the list, the last column stretched.
void SetUpList(QTableView& view);

// Widens every shown column that is narrower than its heading or its typical text (with the
// picture in `pictureColumn`) needs; never narrows one, so widths the user chose stay.
void FitListColumns(QTableView& view, std::span<const QString> typicalTexts, int pictureColumn);

// For a list of a few rows (sites, downloads): widens every shown column to what its rows hold,
// with the picture beside a cell's text, so no row is cut at the window's first size. A long
// text (a failed site's page address, a download's reason) is cut at 32 characters instead of
// pushing the other columns out of sight; its tip holds it whole.
void GrowColumnsToRows(QTableView& view);

// Room for every shown column and sixteen rows.
[[nodiscard]] QSize ListSizeHint(const QTableView& view);

// Return or Enter without a modifier (the keypad's own Enter included): activates the row.
[[nodiscard]] bool IsPlainEnter(const QKeyEvent& event);

}  // namespace vantrel::ui
