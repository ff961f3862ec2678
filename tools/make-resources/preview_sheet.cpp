#include "preview_sheet.h"

#include <QDir>
#include <QPainter>
#include <array>

#include "list_images_art.h"

namespace vantrel::art {
namespace {

using TabIds = std::array<std::array<int, 3>, 4>;
constexpr TabIds kEnglish = {{{167, 177, 176}, {174, 178, 175}, {168, 170, 169}, {171, 173, 172}}};
constexpr TabIds kArabic = {{{183, 184, 182}, {191, 189, 190}, {180, 181, 179}, {188, 187, 186}}};
constexpr std::array kToolbar = {32782, 32842, 0,     32809, 0,     32786, 32812, 32785,
                                 32814, 0,     32832, 32817, 32818, 32820, 32821, 0,
                                 32833, 32826, 32830, 32831, 0,     32778, 32784, 32789};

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

QImage PreviewSheet::Strip(bool arabic, int current, int hot) const {
    const TabIds& ids = arabic ? kArabic : kEnglish;
    const auto bitmap = [&](int id) { return Load(QString("bitmaps/%1.png").arg(id)); };
    QImage strip(370, 60, QImage::Format_ARGB32_Premultiplied);
    strip.fill(QColor(239, 239, 239));
    QPainter p(&strip);
    p.drawImage(5, 5, bitmap(current == 0 ? 163 : 136));
    for (int tab = 0; tab < 4; ++tab) {
        const int state = tab == current ? 2 : (tab == hot ? 1 : 0);
        p.drawImage(25 + 84 * tab, 5, bitmap(ids[tab][state]));
        if (tab < 3) {
            const int separator = current == tab ? 162 : (current == tab + 1 ? 138 : 139);
            p.drawImage(89 + 84 * tab, 5, bitmap(separator));
        }
    }
    p.drawImage(341, 5, bitmap(current == 3 ? 158 : 137));
    p.drawImage(4, 35, bitmap(164));
    p.drawImage(6, 50, bitmap(151));
    return strip;
}

QImage PreviewSheet::Compose() const {
    QImage sheet(1180, 700, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(239, 239, 239));
    QPainter p(&sheet);
    for (int current = 0; current < 4; ++current) {
        const int hot = (current + 2) % 4;
        p.drawImage(0, current * 62, Strip(false, current, hot));
        p.drawImage(380, current * 62, Strip(true, current, hot));
    }
    p.drawImage(0, 250, Strip(false, 4, -1));
    p.drawImage(380, 250, Strip(true, 4, 1));
    p.drawImage(QRectF(0, 320, 288 * 2, 32), MaskedListImages(Load("bitmaps/listimages.png")));
    for (size_t i = 0; i < kToolbar.size(); ++i) {
        if (kToolbar[i] == 0) continue;
        p.drawImage(QRectF(i * 34.0, 370, 32, 32),
                    Load(QString("toolbar/%1.png").arg(kToolbar[i])));
        p.drawImage(QPointF(i * 34.0 + 8, 410), Load(QString("toolbar/%1.png").arg(kToolbar[i])));
    }
    int x = 0;
    for (const char* flag : {"Flags/English.bmp", "Flags/Arabic.bmp", "Flags/Deutsch.bmp",
                             "Flags/Francais.bmp", "bitmaps/161.png"}) {
        p.drawImage(QRectF(x, 450, 48, 48), Load(flag));
        x += 56;
    }
    p.drawImage(0, 510, Load("icons/vantrel.png"));
    p.drawImage(760, 0, Load("bitmaps/165.png"));
    return sheet;
}

}  // namespace vantrel::art
