/*
 * Cuts the list-image strips into six icons when the list is built. Each piece is copied at scale
 * 1 and at scale 2, made transparent where it is grey and added to one icon. Later lookups then
 * only index the stored icons.
 */
#include "ui/widgets/image_list.h"

#include <QBitmap>
#include <QPixmap>

#include "ui/widgets/bitmaps.h"

namespace vantrel::ui {
namespace {

constexpr int kImageCount = 6;
const QColor kMaskColour(128, 128, 128);

// The strip's index-th picture with its grey made transparent; null when the strip holds none.
QPixmap Piece(const QPixmap& strip, int index, int scale) {
    // Example: index 2 at scale 2 takes the 86 by 32 rectangle starting at x 172.
    const QSize size = ImageList::kImageSize * scale;
    const QRect piece(QPoint(index * size.width(), 0), size);
    // A strip too small for the piece gives null rather than a clipped copy.
    if (strip.isNull() || !strip.rect().contains(piece)) return {};
    QPixmap image = strip.copy(piece);
    image.setMask(image.createMaskFromColor(kMaskColour, Qt::MaskInColor));
    return image;
}

}  // namespace

ImageList::ImageList() {
    const QPixmap strip = LoadListImages(1);
    const QPixmap twice = LoadListImages(2);
    for (int i = 0; i < kImageCount; ++i) {
        QIcon icon;
        for (const QPixmap& image : {Piece(strip, i, 1), Piece(twice, i, 2)})
            if (!image.isNull()) icon.addPixmap(image);
        m_icons.push_back(icon);
    }
}

QIcon ImageList::Icon(int index) const {
    if (index < 0 || index >= Count()) return {};
    return m_icons[static_cast<size_t>(index)];
}

}  // namespace vantrel::ui
