/*
 * Cuts a horizontal strip of list pictures into kImageCount icons of kImageSize each, with pixels
 * of kMaskColour made transparent; Icon hands them out by index.
 */
#include "ui/image_list.h"

#include <QBitmap>
#include <QPixmap>

#include "ui/bitmaps.h"

namespace vantrel::ui {
namespace {

constexpr int kImageCount = 6;
const QColor kMaskColour(128, 128, 128);

}  // namespace

ImageList::ImageList() {
    const QPixmap strip = LoadListImages();
    for (int i = 0; i < kImageCount; ++i) {
        const QRect piece(i * kImageSize.width(), 0, kImageSize.width(), kImageSize.height());
        // A missing strip, or one too narrow for this piece, leaves a null icon in the slot so
        // later indices stay aligned.
        if (strip.isNull() || !strip.rect().contains(piece)) {
            m_icons.emplace_back();
            continue;
        }
        QPixmap image = strip.copy(piece);
        image.setMask(image.createMaskFromColor(kMaskColour, Qt::MaskInColor));
        m_icons.emplace_back(image);
    }
}

QIcon ImageList::Icon(int index) const {
    if (index < 0 || index >= Count()) return {};
    return m_icons[static_cast<size_t>(index)];
}

}  // namespace vantrel::ui
