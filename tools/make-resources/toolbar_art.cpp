/*
 * Draws the 16x16 tool bar pictures from vector shapes. A static table maps each command id to a
 * drawing function. Draw scales the painter first and then runs the function for the id asked, so
 * twice-size pictures are redrawn from the shapes rather than enlarged. WriteAll saves every table
 * entry as toolbar/<id>.png and toolbar/<id>@2x.png. The functions draw in 16-unit coordinates;
 * several use shared glyph functions, and some page pictures add a small badge.
 */
#include "toolbar_art.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <functional>
#include <utility>

#include "art_writer.h"
#include "glyphs.h"

namespace vantrel::art {
namespace {

const QColor kInk(40, 60, 90);
const QColor kPageBlue(40, 90, 170);
const QColor kGreen(40, 150, 60);
const QColor kDarkGreen(20, 90, 30);
const QColor kRed(205, 40, 40);
const QColor kOrange(235, 140, 20);

// The page's half-pixel coordinates keep its 1 pixel border on whole pixels. The badge is drawn
// after the page, so it lies over it.
void PageWithBadge(QPainter& p, const std::function<void(QPainter&)>& badge) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.5, 0.5, 11, 13));
    DrawListLines(p, QRectF(2, 2, 8, 10), kPageBlue);
    badge(p);
}

void Pause(QPainter& p, const QPointF& centre, qreal radius) {
    p.setPen(QPen(QColor(150, 80, 0), 1));
    p.setBrush(kOrange);
    p.drawEllipse(centre, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The bars are 0.3 radius wide and one radius tall, centred on `centre`. With radius 7.5 they
    // are 2.25 by 7.5, starting at x 4.625 and 9.125.
    const qreal bar = radius * 0.3;
    p.drawRect(QRectF(centre.x() - radius * 0.45, centre.y() - radius * 0.5, bar, radius));
    p.drawRect(QRectF(centre.x() + radius * 0.45 - bar, centre.y() - radius * 0.5, bar, radius));
}

void Gear(QPainter& p) {
    p.save();
    p.translate(8, 8);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(150, 160, 175));
    // Eight teeth, each rotated 45 degrees from the last, reach from radius 3.5 to 7.5. They are
    // drawn before the body so the circle hides their inner ends. save/restore puts back the
    // translation.
    for (int tooth = 0; tooth < 8; ++tooth) {
        p.drawRect(QRectF(-1.5, -7.5, 3, 4));
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 5, 5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), 2, 2);
    p.restore();
}

void Pencil(QPainter& p) {
    p.save();
    p.translate(8, 8);
    // The pencil is drawn upright in a frame rotated 45 degrees about the picture's centre: body,
    // then the eraser above it, then the tip below.
    p.rotate(45);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(250, 200, 60));
    p.drawRect(QRectF(-2.5, -8, 5, 11));
    p.setBrush(QColor(240, 150, 150));
    p.drawRect(QRectF(-2.5, -9.5, 5, 2));
    QPainterPath tip;
    tip.moveTo(-2.5, 3);
    tip.lineTo(2.5, 3);
    tip.lineTo(0, 8);
    tip.closeSubpath();
    p.setBrush(QColor(240, 220, 180));
    p.drawPath(tip);
    p.restore();
}

void Bin(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(190, 200, 215));
    p.drawRect(QRectF(3.5, 4.5, 9, 10.5));
    p.drawRect(QRectF(1.5, 2.5, 13, 2));
    p.drawRect(QRectF(6.5, 0.5, 3, 2));
    // Three ribs on the bin's body, under the lid.
    for (const qreal x : {6.0, 8.0, 10.0}) p.drawLine(QPointF(x, 6.5), QPointF(x, 13));
}

void Refresh(QPainter& p) {
    p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in 1/16 degree. The arc starts at 100 degrees and runs 280 degrees anticlockwise
    // to 20 degrees, leaving the upper right open. The arrow head sits near the top, next to the
    // arc's start.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 100 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(7.5, -0.5);
    head.lineTo(12, 3);
    head.lineTo(7.5, 6.5);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawPath(head);
}

void Help(QPainter& p) {
    p.setPen(QPen(QColor(20, 60, 140), 1));
    p.setBrush(QColor(60, 120, 210));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);
    // The question mark is centred over the full 16x16 circle.
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, "?");
}

void Envelope(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(255, 250, 225));
    p.drawRect(QRectF(0.5, 3.5, 15, 10));
    QPainterPath flap;
    flap.moveTo(0.5, 3.5);
    flap.lineTo(8, 9.5);
    flap.lineTo(15.5, 3.5);
    // The flap is an open path drawn without a brush, so only its two lines show over the body.
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
}

void House(QPainter& p) {
    QPainterPath roof;
    roof.moveTo(0.5, 8);
    roof.lineTo(8, 1);
    roof.lineTo(15.5, 8);
    roof.closeSubpath();
    p.setPen(QPen(QColor(120, 30, 20), 1));
    p.setBrush(QColor(200, 60, 40));
    p.drawPath(roof);
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(245, 235, 210));
    // The wall is drawn after the roof and covers the roof's bottom edge. The door is drawn last,
    // over the wall.
    p.drawRect(QRectF(3.5, 8, 9, 7.5));
    p.setBrush(QColor(120, 80, 40));
    p.drawRect(QRectF(6.5, 10.5, 3, 5));
}

void PlayTriangle(QPainter& p) {
    p.setPen(QPen(kDarkGreen, 1));
    p.setBrush(kGreen);
    QPainterPath path;
    path.moveTo(3.5, 1.5);
    path.lineTo(14, 8);
    path.lineTo(3.5, 14.5);
    path.closeSubpath();
    p.drawPath(path);
}

void CopyPages(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(225, 232, 242));
    p.drawRect(QRectF(0.5, 0.5, 9, 11));
    p.setBrush(Qt::white);
    // The front page is offset 5 right and 4 down from the back page and covers part of it; the
    // sign is centred on the front page.
    p.drawRect(QRectF(5.5, 4.5, 9, 11));
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(QPen(kPageBlue, 1));
    p.drawText(QRectF(5, 4, 11, 12), Qt::AlignCenter, "@");
}

using Painter = std::function<void(QPainter&)>;

// Built once on first use. The array's size must equal the number of entries, and each id should
// appear only once.
const std::array<std::pair<int, Painter>, 19>& Pictures() {
    static const std::array<std::pair<int, Painter>, 19> pictures = {{
        {32782, [](QPainter& p) { DrawMagnifier(p, QRectF(0, 0, 16, 16), kInk); }},
        {32842, CopyPages},
        {32809, Gear},
        {32786,
         [](QPainter& p) {
             DrawGlobe(p, QRectF(0, 0, 16, 16), QColor(90, 160, 230), QColor(20, 70, 140));
         }},
        {32812,
         [](QPainter& p) {
             // The badge sits over the page's lower right at reduced size. The same placement is
             // used for the other page pictures.
             PageWithBadge(p, [](QPainter& q) { DrawMagnifier(q, QRectF(6, 6, 10, 10), kInk); });
         }},
        {32785,
         [](QPainter& p) {
             PageWithBadge(p, [](QPainter& q) {
                 DrawDownArrow(q, QRectF(7.5, 6.5, 8, 9), kGreen, kDarkGreen);
             });
         }},
        {32814,
         [](QPainter& p) {
             PageWithBadge(
                 p, [](QPainter& q) { DrawNote(q, QRectF(7, 5, 9, 11), QColor(150, 30, 120)); });
         }},
        {32832,
         [](QPainter& p) {
             DrawDownArrow(p, QRectF(1.5, 0.5, 13, 12.5), kGreen, kDarkGreen);
             // A bar across the bottom 2 pixels, under the arrow.
             p.fillRect(QRectF(1, 14, 14, 2), kInk);
         }},
        {32817, [](QPainter& p) { Pause(p, QPointF(8, 8), 7.5); }},
        {32818, [](QPainter& p) { DrawCross(p, QRectF(2, 2, 12, 12), kRed); }},
        {32820,
         [](QPainter& p) {
             PageWithBadge(p, [](QPainter& q) { Pause(q, QPointF(11, 11), 4.5); });
         }},
        {32821,
         [](QPainter& p) {
             PageWithBadge(p, [](QPainter& q) { DrawCross(q, QRectF(7, 7, 9, 9), kRed); });
         }},
        {32833, PlayTriangle},
        {32826, Pencil},
        {32830, Bin},
        {32831, Refresh},
        {32778, Help},
        {32784, Envelope},
        {32789, House},
    }};
    return pictures;
}

}  // namespace

QImage ToolbarArt::Draw(int commandId, int scale) {
    // A command missing from the table leaves the picture fully transparent.
    QImage image(16 * scale, 16 * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling before any drawing keeps every shape in 16 unit coordinates at any scale.
    painter.scale(scale, scale);
    for (const auto& [id, paint] : Pictures()) {
        // Every entry is checked, and each whose id matches is run.
        if (id == commandId) paint(painter);
    }
    return image;
}

void ToolbarArt::WriteAll() {
    for (const auto& entry : Pictures()) {
        // Both sizes are saved for every table entry.
        m_writer.SaveImage(QString("toolbar/%1.png").arg(entry.first), Draw(entry.first));
        m_writer.SaveImage(QString("toolbar/%1@2x.png").arg(entry.first), Draw(entry.first, 2));
    }
}

}  // namespace vantrel::art
