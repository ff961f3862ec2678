/*
 * Builds one 1180x700 sheet out of the pictures read back from the resources folder, so it shows
 * the files as written rather than fresh drawings. Compose resolves every path through Load
 * against the folder given at construction; a file that is missing or unreadable comes back as a
 * null image. The list strip, the tool bar row, the flags row, the icon and the splash each get a
 * fixed place on a light grey background.
 */
#include "preview_sheet.h"

#include <QDir>
#include <QPainter>
#include <array>

#include "list_images_art.h"

namespace vantrel::art {
namespace {

// Command ids in the order they appear along the tool bar row; a 0 draws nothing but still takes
// its 34 pixel slot, which leaves a gap.
constexpr std::array kToolbar = {32782, 32842, 0,     32809, 0,     32786, 32812, 32785,
                                 32814, 0,     32832, 32817, 32818, 32820, 32821, 0,
                                 32833, 32826, 32830, 32831, 0,     32778, 32784, 32789};

// Only pixels exactly equal to the opaque mask grey become white; a pixel that differs in any
// channel or in alpha is left as it is.
QImage MaskedListImages(const QImage& strip) {
    QImage out = strip.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            if (out.pixel(x, y) == ListImagesArt::kMask) out.setPixel(x, y, 0xffffffff);
        }
    }
    return out;
}

}  // namespace

QImage PreviewSheet::Load(const QString& relativePath) const {
    return QImage(QDir(m_dir).filePath(relativePath));
}

QImage PreviewSheet::Compose() const {
    QImage sheet(1180, 700, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(239, 239, 239));
    QPainter p(&sheet);
    // The twice-size list strip is drawn into a 576x32 rectangle at y 320.
    p.drawImage(QRectF(0, 320, 288 * 2, 32), MaskedListImages(Load("bitmaps/listimages@2x.png")));
    for (size_t i = 0; i < kToolbar.size(); ++i) {
        if (kToolbar[i] == 0) continue;
        // Each 32 pixel picture starts at i*34. The 16 pixel one sits 8 pixels further right, (32
        // - 16) / 2, so it is centred under it: slot 3 (32809) gives x 102 and x 110.
        p.drawImage(QPointF(i * 34.0, 370), Load(QString("toolbar/%1@2x.png").arg(kToolbar[i])));
        p.drawImage(QPointF(i * 34.0 + 8, 410), Load(QString("toolbar/%1.png").arg(kToolbar[i])));
    }
    int x = 0;
    for (const char* flag : {"Flags/English.bmp", "Flags/Arabic.bmp", "Flags/Deutsch.bmp",
                             "Flags/Francais.bmp", "bitmaps/161.png"}) {
        // Each picture is scaled into a 48x48 square with 56 pixels between starts, so the five
        // end at 4*56 + 48 = 272.
        p.drawImage(QRectF(x, 450, 48, 48), Load(flag));
        x += 56;
    }
    p.drawImage(0, 510, Load("icons/vantrel.png"));
    // The 400 pixel wide splash starts at x 760 and ends at 1160, inside the 1180 sheet.
    p.drawImage(760, 0, Load("bitmaps/165.png"));
    return sheet;
}

}  // namespace vantrel::art
