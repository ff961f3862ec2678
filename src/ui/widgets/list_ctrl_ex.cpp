/*
 * Manages a QTableWidget whose cells are created on demand. Cell makes a missing item with the
 * alignment its column got from AddColumn, and InsertRow and the setters all go through it. Images
 * come from the shared ImageList by index and sit in column 0. Column fitting and sizing use the
 * list-look helpers, and right clicks become the RightClicked signal instead of a built-in menu.
 */
#include "ui/widgets/list_ctrl_ex.h"

#include <QContextMenuEvent>

#include "ui/widgets/image_list.h"
#include "ui/widgets/list_look.h"

namespace vantrel::ui {

CListCtrlEx::CListCtrlEx(const ImageList& images, QWidget* parent)
    : QTableWidget(parent), m_images(images) {
    SetUpList(*this);
    setShowGrid(true);
    setMouseTracking(true);
}

void CListCtrlEx::AddColumn(const QString& heading, Qt::Alignment alignment, int width) {
    // Alignments and typical texts grow with the columns so their indices stay equal to column
    // numbers.
    const int column = columnCount();
    setColumnCount(column + 1);
    auto* header = new QTableWidgetItem(heading);
    header->setTextAlignment(alignment | Qt::AlignVCenter);
    setHorizontalHeaderItem(column, header);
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

void CListCtrlEx::FitColumns() {
    FitListColumns(*this, m_typicalTexts, 0);
    GrowColumnsToRows(*this);
}

QSize CListCtrlEx::sizeHint() const {
    return ListSizeHint(*this);
}

QTableWidgetItem* CListCtrlEx::Cell(int row, int column) {
    QTableWidgetItem* cell = item(row, column);
    if (cell != nullptr) return cell;
    cell = new QTableWidgetItem;
    // A column beyond the stored alignments keeps the item's default alignment.
    if (static_cast<size_t>(column) < m_alignments.size())
        cell->setTextAlignment(m_alignments[static_cast<size_t>(column)] | Qt::AlignVCenter);
    setItem(row, column, cell);
    return cell;
}

int CListCtrlEx::InsertRow(int row, int image, const QStringList& texts) {
    if (row < 0 || columnCount() == 0) return -1;
    // A row past the end is appended: row 10 in a 3-row list becomes row 3.
    row = std::min(row, rowCount());
    insertRow(row);
    // value(0) gives an empty string when texts is empty, so the first cell is still created to
    // carry the image.
    Cell(row, 0)->setText(texts.value(0));
    SetItemImage(row, image);
    // Texts beyond the column count are dropped.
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

void CListCtrlEx::contextMenuEvent(QContextMenuEvent* event) {
    // A mouse's menu event reaches the list through its viewport, in the viewport's coordinates;
    // the global position places it whichever way it came.
    const QPoint point = viewport()->mapFromGlobal(event->globalPos());
    // rowAt gives -1 for a point below the last row.
    emit RightClicked(rowAt(point.y()), point);
    event->accept();
}

}  // namespace vantrel::ui
