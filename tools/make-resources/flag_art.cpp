/*
 * Paints each language's flag with QPainter on a 16x16 image and writes the set through the shared
 * ArtWriter. The flags fill rows 2 to 13, while the neutral drawing is a pole with a smaller flag.
 * Draw picks the painting by exact language name. WriteAll saves the four named flags as BMP and
 * the neutral one as bitmaps/161.png.
 */
#include "flag_art.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

#include "art_writer.h"

namespace vantrel::art {
namespace {

void Stripes(QPainter& p, const std::array<QColor, 3>& colours, bool vertical) {
    for (int i = 0; i < 3; ++i) {
        // Three equal bands in the 16x12 flag area that starts at y=2: vertical bands are 16/3
        // wide, and horizontal bands are 4 high, at y 2, 6 and 10.
        const QRectF band =
            vertical ? QRectF(i * 16.0 / 3, 2, 16.0 / 3, 12) : QRectF(0, 2 + i * 4, 16, 4);
        p.fillRect(band, colours[i]);
    }
}

void UnionLike(QPainter& p) {
    p.fillRect(QRectF(0, 2, 16, 12), QColor(20, 40, 120));
    p.save();
    // The clip keeps the 3-pixel diagonals out of the black ground at the corners; restore drops
    // the clip again.
    p.setClipRect(QRectF(0, 2, 16, 12));
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(0, 2), QPointF(16, 14));
    p.drawLine(QPointF(16, 2), QPointF(0, 14));
    p.setPen(QPen(QColor(200, 20, 40), 1));
    p.drawLine(QPointF(0, 2), QPointF(16, 14));
    p.drawLine(QPointF(16, 2), QPointF(0, 14));
    // The 4-wide white cross goes down before the 2-wide red cross, so a white border stays around
    // the red.
    p.fillRect(QRectF(6, 2, 4, 12), Qt::white);
    p.fillRect(QRectF(0, 6, 16, 4), Qt::white);
    p.fillRect(QRectF(7, 2, 2, 12), QColor(200, 20, 40));
    p.fillRect(QRectF(0, 7, 16, 2), QColor(200, 20, 40));
    p.restore();
}

void GreenCrescent(QPainter& p) {
    p.fillRect(QRectF(0, 2, 16, 12), QColor(0, 120, 60));
    QPainterPath moon;
    moon.addEllipse(QRectF(3, 4, 8, 8));
    QPainterPath bite;
    // Subtracting this offset circle from the 8x8 disc leaves a crescent that opens to the right,
    // where the small white rectangle sits.
    bite.addEllipse(QRectF(5.2, 3.6, 7.5, 7.5));
    // Anti-aliasing is turned on only here, for the curves; the stripe flags keep hard edges.
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(moon.subtracted(bite), Qt::white);
    p.fillRect(QRectF(11, 7, 3, 2), Qt::white);
}

void Neutral(QPainter& p) {
    p.fillRect(QRectF(2, 1, 1, 15), QColor(110, 110, 110));
    p.fillRect(QRectF(3, 2, 12, 9), QColor(245, 245, 245));
    p.setPen(QColor(150, 150, 150));
    p.drawRect(QRectF(3, 2, 11, 8));
}

}  // namespace

QImage FlagArt::Draw(const QString& language) {
    // The ground above and below the flag is black, which the language list shows as
    // transparent.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    if (language == "English") {
        UnionLike(p);
    } else if (language == "Arabic") {
        GreenCrescent(p);
    } else if (language == "Deutsch") {
        Stripes(p, {QColor(24, 24, 24), QColor(221, 0, 0), QColor(255, 206, 0)}, false);
    } else if (language == "Francais") {
        Stripes(p, {QColor(0, 35, 149), Qt::white, QColor(237, 41, 57)}, true);
    } else {
        Neutral(p);
    }
    return image;
}

void FlagArt::WriteAll() {
    for (const char* language : {"English", "Arabic", "Deutsch", "Francais"}) {
        // arg fills %1, so "Deutsch" gives "Flags/Deutsch.bmp"; the empty name on the next line
        // draws the neutral flag.
        m_writer.SaveImage(QString("Flags/%1.bmp").arg(language), Draw(language), "BMP");
    }
    m_writer.SaveImage("bitmaps/161.png", Draw(QString()));
}

}  // namespace vantrel::art
