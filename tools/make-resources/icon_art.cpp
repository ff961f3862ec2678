/*
 * Paints the icon once in Paint, on a 64-unit canvas, and reuses that painting for every output.
 * DrawIcon scales the painter to the requested pixel size. DrawScalable sends the same calls to an
 * SVG generator. WriteAll saves the 64-pixel picture, the SVG and one PNG for each theme size.
 */
#include "icon_art.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include "art_writer.h"
#include "glyphs.h"

namespace vantrel::art {
namespace {

constexpr int kCanvas = 64;
constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

}  // namespace

void IconArt::Paint(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, kCanvas);
    face.setColorAt(0, QColor(52, 110, 200));
    face.setColorAt(1, QColor(18, 42, 92));
    p.setPen(QPen(QColor(10, 30, 70), 1.5));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    DrawNote(p, QRectF(12, 10, 32, 40), Qt::white);
    DrawDownArrow(p, QRectF(38, 30, 20, 26), QColor(90, 200, 90), QColor(20, 90, 30));
}

QImage IconArt::DrawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Scaling by size/64 lets Paint keep fixed coordinates; at 16 pixels each unit becomes a
    // quarter pixel.
    p.scale(qreal(size) / kCanvas, qreal(size) / kCanvas);
    Paint(p);
    return image;
}

QByteArray IconArt::DrawScalable() {
    QBuffer buffer;
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(kCanvas, kCanvas));
    svg.setViewBox(QRect(0, 0, kCanvas, kCanvas));
    svg.setTitle("Vantrel");
    QPainter p(&svg);
    Paint(p);
    // Ending the painter finishes the SVG document before the buffer's bytes are returned.
    p.end();
    return buffer.data();
}

void IconArt::WriteAll() {
    m_writer.SaveImage("icons/vantrel.png", DrawIcon(kCanvas));
    const QByteArray svg = DrawScalable();
    // QByteArray's size is signed, so it is cast before building the view.
    m_writer.SaveBytes("icons/hicolor/scalable/apps/vantrel.svg",
                       std::string_view(svg.constData(), static_cast<size_t>(svg.size())));
    for (const int size : kThemeSizes) {
        m_writer.SaveImage(QString("icons/hicolor/%1x%1/apps/vantrel.png").arg(size),
                           DrawIcon(size));
    }
}

}  // namespace vantrel::art
