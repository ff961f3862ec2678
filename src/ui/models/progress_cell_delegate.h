#pragma once

#include <QStyledItemDelegate>

namespace vantrel::ui {

// Draws a download's progress cell as a bar filled to its share done, labelled with its text
// (the whole percentage), in the palette's selection colours; the label shows in the track's
// colour over the filled part and in the bar's colour over the rest. A cell without a share (the
// size is not known) and every other cell are drawn as usual.
class ProgressCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit ProgressCellDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    void PaintBar(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                  int permille) const;
};

}  // namespace vantrel::ui
