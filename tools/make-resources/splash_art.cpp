/*
 * Paints the 400x290 start-up picture with QPainter and writes it as bitmaps/165.png through the
 * shared writer. The layers are painted in a fixed order, each over the ones before: the vertical
 * gradient, the staff waves, the notes, the shadowed title, the subtitle, and the dark bottom band
 * with its text. DrawSplash is static and needs no writer, so the picture can be drawn without
 * writing it.
 */
#include "splash_art.h"

#include <QPainter>
#include <QPainterPath>

#include "art_writer.h"
#include "glyphs.h"

namespace vantrel::art {
namespace {

const QColor kDeep(18, 42, 92);
const QColor kBright(52, 110, 200);

void Staff(QPainter& p, qreal top, qreal width) {
    p.setPen(QPen(QColor(255, 255, 255, 60), 1.2));
    for (int line = 0; line < 5; ++line) {
        const qreal y = top + line * 9;
        QPainterPath wave;
        wave.moveTo(0, y);
        wave.cubicTo(width * 0.3, y - 14, width * 0.6, y + 14, width, y - 4);
        p.drawPath(wave);
    }
}

}  // namespace

QImage SplashArt::DrawSplash() {
    // RGB32 has no alpha, so the picture is opaque; the gradient fill covers every pixel before
    // anything else is drawn.
    QImage image(400, 290, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient sky(0, 0, 0, 290);
    sky.setColorAt(0, kBright);
    sky.setColorAt(1, kDeep);
    p.fillRect(image.rect(), sky);

    Staff(p, 150, 400);
    // The notes are laid over the staff; the two gold ones are at the right, and only the top one
    // is fully opaque.
    DrawNote(p, QRectF(40, 122, 34, 44), QColor(255, 255, 255, 150));
    DrawNote(p, QRectF(150, 140, 26, 34), QColor(255, 255, 255, 110));
    DrawNote(p, QRectF(300, 118, 40, 52), QColor(255, 210, 90, 200));
    DrawNote(p, QRectF(320, 30, 44, 56), QColor(255, 210, 90));

    QFont title("DejaVu Sans");
    title.setBold(true);
    title.setPixelSize(60);
    p.setFont(title);
    // The same text is drawn twice: first 3 pixels down and right in translucent black as a
    // shadow, then in white over it.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(QRectF(33, 33, 300, 70), Qt::AlignLeft | Qt::AlignVCenter, "Vantrel");
    p.setPen(Qt::white);
    p.drawText(QRectF(30, 30, 300, 70), Qt::AlignLeft | Qt::AlignVCenter, "Vantrel");

    QFont subtitle("DejaVu Sans");
    subtitle.setPixelSize(15);
    p.setFont(subtitle);
    p.setPen(QColor(220, 230, 250));
    p.drawText(QRectF(34, 98, 340, 22), Qt::AlignLeft | Qt::AlignVCenter,
               "Find MP3 files on the web and fetch them");

    // The progress bar of the start-up window lies over the band at the bottom.
    p.fillRect(QRectF(0, 238, 400, 52), QColor(10, 24, 56, 150));
    // The start-up text fits in x 12 to 107 of the band that runs from y 238 to the bottom at 290.
    QFont small("DejaVu Sans");
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(QColor(170, 185, 215));
    p.drawText(QRectF(12, 252, 95, 28), Qt::AlignLeft | Qt::AlignVCenter, "Starting...");
    return image;
}

void SplashArt::WriteAll() {
    m_writer.SaveImage("bitmaps/165.png", DrawSplash());
}

}  // namespace vantrel::art
