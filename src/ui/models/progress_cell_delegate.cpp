/*
 * Paints the download table's progress column as a bar filled to the row's share done. paint reads
 * kPermilleRole and hands every other column, and any share of -1, to the standard delegate.
 * PaintBar changes the painter's clip and pen, so paint wraps it in save and restore, and no other
 * cell inherits those changes.
 */
#include "ui/models/progress_cell_delegate.h"

#include <QPainter>
#include <algorithm>

#include "ui/models/downloads_model.h"

namespace vantrel::ui {

ProgressCellDelegate::ProgressCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void ProgressCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    // Cells outside the progress column count as having no share, so they take the usual path.
    const int permille = index.column() == DownloadsModel::kProgress
                             ? index.data(DownloadsModel::kPermilleRole).toInt()
                             : -1;
    if (permille < 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    PaintBar(*painter, option, index, permille);
    painter->restore();
}

void ProgressCellDelegate::PaintBar(QPainter& painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index, int permille) const {
    const QPalette& palette = option.palette;
    const bool highlighted = option.state & QStyle::State_Selected;
    // Clipping keeps the frame and label inside the cell.
    painter.setClipRect(option.rect);
    painter.fillRect(option.rect,
                     palette.color(highlighted ? QPalette::Highlight : QPalette::Base));

    // The frame is inset 2 px at the sides and 1 px at top and bottom; the bar sits 1 px inside
    // the frame.
    const QRect cell = option.rect.adjusted(2, 1, -2, -1);
    painter.setBrush(Qt::NoBrush);
    const QRect inner = cell.adjusted(1, 1, -1, -1);

    // Example: an inner width of 100 px at 456 permille fills 45 px, and the rest covers 55 px.
    const int filledWidth = inner.width() * permille / 1000;
    const QRect filled(inner.left(), inner.top(), filledWidth, inner.height());
    const QRect rest(inner.left() + filledWidth, inner.top(),
                     std::max(0, inner.width() - filledWidth), inner.height());
    const QString label = index.data(Qt::DisplayRole).toString();
    constexpr int kAlign = Qt::AlignCenter | Qt::TextSingleLine;

    // The bar takes the palette's roles: on a selected row it is drawn in the selection's text
    // colour over the selection, so it stays as clear as on the other rows, in light and dark
    // palettes alike.
    const QColor bar = palette.color(highlighted ? QPalette::HighlightedText : QPalette::Highlight);
    const QColor track = palette.color(highlighted ? QPalette::Highlight : QPalette::Base);
    painter.setPen(palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text));
    // A QPainter outline reaches one pixel past the rectangle's right and bottom edges, so
    // shrinking it by one keeps the frame within the cell.
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    painter.fillRect(filled, bar);
    painter.fillRect(rest, track);
    // The label is drawn twice under two clips: in the track colour over the filled part, then in
    // the bar colour over the rest, so every glyph stands out from what lies behind it.
    painter.setClipRect(filled.intersected(option.rect));
    painter.setPen(track);
    painter.drawText(inner, kAlign, label);
    painter.setClipRect(rest.intersected(option.rect));
    painter.setPen(bar);
    painter.drawText(inner, kAlign, label);
}

}  // namespace vantrel::ui
