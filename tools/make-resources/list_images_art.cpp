/*
 * Draws the strip of list images: six pictures, 16 units high, side by side, each centred in its
 * own kImageWidth-wide cell, at one or two times scale. The drawing is anti-aliased on a
 * transparent image. Threshold then turns it into an opaque RGB image in which the uncovered
 * pixels are kMask. WriteAll saves a 1x and a 2x PNG.
 */
#include "list_images_art.h"

#include <QPainter>
#include <QPainterPath>

#include "art_writer.h"
#include "glyphs.h"

namespace vantrel::art {
namespace {

void Dome(QPainter& p, const QRectF& box) {
    QPainterPath dome;
    dome.moveTo(box.left(), box.bottom());
    // The ellipse is twice the box height, so its upper half fills the box. Sweeping from 180 to 0
    // degrees traces the top arc from left to right, and closing the path adds the flat base.
    dome.arcTo(QRectF(box.left(), box.top(), box.width(), box.height() * 2), 180, -180);
    dome.closeSubpath();
    QLinearGradient shade(box.topLeft(), box.bottomRight());
    shade.setColorAt(0, QColor(215, 215, 215));
    shade.setColorAt(1, QColor(90, 90, 90));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(shade);
    p.drawPath(dome);
}

void YellowArrow(QPainter& p, const QRectF& box) {
    QPainterPath arrow;
    const qreal mid = box.center().y();
    // The shaft is 5 units thick around the middle line; the head takes the last 6 units and the
    // full box height.
    arrow.moveTo(box.left(), mid - 2.5);
    arrow.lineTo(box.right() - 6, mid - 2.5);
    arrow.lineTo(box.right() - 6, box.top());
    arrow.lineTo(box.right(), mid);
    arrow.lineTo(box.right() - 6, box.bottom());
    arrow.lineTo(box.right() - 6, mid + 2.5);
    arrow.lineTo(box.left(), mid + 2.5);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(150, 110, 0), 1));
    p.setBrush(QColor(250, 210, 30));
    p.drawPath(arrow);
}

// Anti-aliased edges would blend with the mask grey and leave a grey fringe wherever the list
// draws the image, so the drawing is made on a transparent ground and then every pixel is
// either kept opaque or turned into the mask colour.
QImage Threshold(const QImage& drawn) {
    QImage out(drawn.size(), QImage::Format_RGB32);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            QColor opaque = pixel;
            opaque.setAlpha(255);
            // A drawn pixel that equals the mask colour is moved to mid grey, so it is not shown
            // as transparent.
            if (opaque.rgb() == ListImagesArt::kMask) opaque = QColor(127, 127, 127);
            // Alpha 110 of 255 is the cut: fainter edge pixels become mask, and the rest are made
            // fully opaque in their own colour.
            out.setPixel(x, y, pixel.alpha() >= 110 ? opaque.rgb() : ListImagesArt::kMask);
        }
    }
    return out;
}

}  // namespace

QImage ListImagesArt::Draw(int scale) {
    QImage drawn(288 * scale, 16 * scale, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter p(&drawn);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // Centres a width-by-height box in cell `index`; index 1 with width 12 starts at x =
    // kImageWidth + (kImageWidth - 12) / 2.
    const auto cell = [](int index, qreal width, qreal height) {
        return QRectF(index * kImageWidth + (kImageWidth - width) / 2, (16 - height) / 2, width,
                      height);
    };
    // The 10-high dome is moved 1.5 units down within its cell.
    Dome(p, cell(0, 16, 10).translated(0, 1.5));
    DrawCross(p, cell(1, 12, 12), QColor(210, 30, 30));
    DrawTick(p, cell(2, 14, 12), QColor(30, 160, 50));
    YellowArrow(p, cell(3, 16, 11));
    DrawNote(p, cell(4, 13, 14), QColor(40, 40, 150));
    DrawGlobe(p, cell(5, 15, 15), QColor(80, 150, 230), QColor(20, 70, 140));
    p.end();
    // The painter is ended before Threshold reads the pixels.
    return Threshold(drawn.convertToFormat(QImage::Format_ARGB32));
}

void ListImagesArt::WriteAll() {
    m_writer.SaveImage("bitmaps/listimages.png", Draw());
    m_writer.SaveImage("bitmaps/listimages@2x.png", Draw(2));
}

}  // namespace vantrel::art
