#pragma once

#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <vector>

namespace vantrel::ui {

class ImageList;

// The Search Engine page's report list: columns of their own widths, rows of texts with a
// picture in the first cell, and a signal for the right click that opens the page's menu.
class CListCtrlEx : public QTableWidget {
    Q_OBJECT

public:
    CListCtrlEx(const ImageList& images, QWidget* parent);

    // Appends a column; a width of 0 hides it (a carrier of row data).
    void AddColumn(const QString& heading, Qt::Alignment alignment, int width);
    // A column's typical content, which FitColumns makes room for.
    void SetTypicalText(int column, const QString& text);
    // Widens every shown column whose heading or typical content does not fit; never narrows
    // one, so widths the user chose stay.
    void FitColumns();
    // Room for every shown column at its width, and for sixteen rows.
    [[nodiscard]] QSize sizeHint() const override;

    // Inserts a row with its first text and image, then the texts of the following columns;
    // a null text leaves its cell empty. Returns the new row's index.
    int InsertRow(int row, int image, const QStringList& texts);
    void SetItemText(int row, int column, const QString& text);
    [[nodiscard]] QString ItemText(int row, int column) const;
    void SetItemImage(int row, int image);

signals:
    // A right click on a row (-1 when below the rows), in list coordinates.
    void RightClicked(int row, const QPoint& point);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QTableWidgetItem* Cell(int row, int column);

    const ImageList& m_images;
    std::vector<Qt::Alignment> m_alignments;
    std::vector<QString> m_typicalTexts;
};

}  // namespace vantrel::ui
