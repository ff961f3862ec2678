#include "ui/progress_cell_delegate.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/settings/settings_store.h"
#include "ui/list_ctrl_ex.h"

namespace vantrel::ui {

int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return -1;
    // Long double keeps 64 bits of mantissa, so byte counts of any file stay exact enough.
    const long double result = std::roundl(static_cast<long double>(a) * b / c);
    if (result >= 0x1p63L || result < -0x1p63L) return -1;
    return static_cast<int64_t>(result);
}

ProgressCellDelegate::ProgressCellDelegate(CListCtrlEx& list)
    : QStyledItemDelegate(&list), m_list(list) {}

void ProgressCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    // Only the progress column draws bars: a file name ending in '%' stays text.
    if (index.column() != CListCtrlEx::kProgressColumn || !text.endsWith(QLatin1Char('%'))) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    PaintBar(*painter, option, index, text);
    painter->restore();
}

void ProgressCellDelegate::PaintBar(QPainter& painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index, const QString& text) const {
    const QPalette& palette = option.palette;
    const bool highlighted = option.state & QStyle::State_Selected;
    painter.setClipRect(option.rect);
    painter.fillRect(option.rect,
                     palette.color(highlighted ? QPalette::Highlight : QPalette::Base));

    const QRect cell = option.rect.adjusted(2, 1, -2, -1);
    painter.setBrush(Qt::NoBrush);
    const QRect inner = cell.adjusted(1, 1, -1, -1);

    const int64_t range = m_list.ProgressRange(m_list.GetRowId(index.row()));
    const int64_t value = ParseLeadingInt64(text.toStdString());
    const int filledWidth =
        static_cast<int>(std::clamp<int64_t>(MulDiv(value, inner.width(), range), 0, 1 << 20));
    const QRect filled(inner.left(), inner.top(), filledWidth, inner.height());
    const QRect rest(inner.left() + filledWidth, inner.top(),
                     std::max(0, inner.width() - filledWidth), inner.height());
    const QString label = QStringLiteral("%1%").arg(MulDiv(100, value, range));
    constexpr int kAlign = Qt::AlignCenter | Qt::TextSingleLine;

    // The bar takes the palette's roles: on a selected row it is drawn in the selection's text
    // colour over the selection, so it stays as clear as on the other rows, in light and dark
    // palettes alike.
    const QColor bar = palette.color(highlighted ? QPalette::HighlightedText : QPalette::Highlight);
    const QColor track = palette.color(highlighted ? QPalette::Highlight : QPalette::Base);
    painter.setPen(palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text));
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    painter.fillRect(filled, bar);
    painter.fillRect(rest, track);
    painter.setClipRect(filled.intersected(option.rect));
    painter.setPen(track);
    painter.drawText(inner, kAlign, label);
    painter.setClipRect(rest.intersected(option.rect));
    painter.setPen(bar);
    painter.drawText(inner, kAlign, label);
}

}  // namespace vantrel::ui
