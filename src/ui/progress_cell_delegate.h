#pragma once

#include <QStyledItemDelegate>
#include <cstdint>

namespace vantrel::ui {

class CListCtrlEx;

// Draws a cell whose text ends in '%' as a bar filled to the cell's number over the range of
// the row's ID, labelled with the whole percentage, in the palette's selection colours; the
// label shows in the track's colour over the filled part and in the bar's colour over the rest.
// Other cells are drawn as usual.
class ProgressCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit ProgressCellDelegate(CListCtrlEx& list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    void PaintBar(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                  const QString& text) const;

    CListCtrlEx& m_list;
};

// a × b / c rounded to the nearest whole number; -1 when c is 0 or the result does not fit.
[[nodiscard]] int64_t MulDiv(int64_t a, int64_t b, int64_t c);

}  // namespace vantrel::ui
