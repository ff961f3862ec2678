/*
 * Draws small shapes in a rectangle and colours the caller gives. Each shape sizes its strokes
 * from the rectangle, so the same code serves 16-pixel images and larger canvases. Every function
 * brackets its painting in save() and restore(), so the pen, brush and transforms it sets do not
 * reach the caller. None of them turns on anti-aliasing; that choice is left to the caller.
 */
#include "glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace vantrel::art {

void DrawNote(QPainter& painter, const QRectF& box, const QColor& colour) {
    // A pair of beamed quavers: two oval heads, two stems and a slanted beam.
    const qreal w = box.width();
    const qreal h = box.height();
    const QSizeF head(w * 0.36, h * 0.26);
    // The right head sits higher (1.05 head heights up from the bottom instead of 0.75), so the
    // beam slopes upward; both heads are centred half a head inside the box sides.
    const QPointF leftHead(box.left() + head.width() / 2, box.bottom() - head.height() * 0.75);
    const QPointF rightHead(box.right() - head.width() / 2, box.bottom() - head.height() * 1.05);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const QPointF& centre : {leftHead, rightHead}) {
        painter.save();
        painter.translate(centre);
        // Translating first rotates each head about its own centre, which is why the ellipse is
        // drawn centred on the origin.
        painter.rotate(-20);
        painter.drawEllipse(
            QRectF(-head.width() / 2, -head.height() / 2, head.width(), head.height()));
        painter.restore();
    }
    // The minimums keep the stem at least 1 pixel and the beam at least 1.5 pixels at small sizes;
    // a 16-wide box gives a stem of max(1, 1.44) = 1.44.
    const qreal stem = qMax<qreal>(1.0, w * 0.09);
    // Each stem stands at the right edge of its head, inset by its own width.
    const qreal leftStemX = leftHead.x() + head.width() / 2 - stem;
    const qreal rightStemX = rightHead.x() + head.width() / 2 - stem;
    const qreal beam = qMax<qreal>(1.5, h * 0.16);
    const qreal leftTop = box.top() + h * 0.10;
    const qreal rightTop = box.top();
    // The stems run from their tops down to the head centres; the left stem starts 10% lower,
    // which makes the beam slant.
    painter.drawRect(QRectF(leftStemX, leftTop, stem, leftHead.y() - leftTop));
    painter.drawRect(QRectF(rightStemX, rightTop, stem, rightHead.y() - rightTop));
    QPainterPath beamPath;
    // The beam is a parallelogram `beam` thick, from the left stem's outer top corner to the right
    // stem's right edge.
    beamPath.moveTo(leftStemX, leftTop);
    beamPath.lineTo(rightStemX + stem, rightTop);
    beamPath.lineTo(rightStemX + stem, rightTop + beam);
    beamPath.lineTo(leftStemX, leftTop + beam);
    beamPath.closeSubpath();
    painter.drawPath(beamPath);
    painter.restore();
}

void DrawGlobe(QPainter& painter, const QRectF& box, const QColor& sea, const QColor& lines) {
    // Few lines, so that the globe still reads as one at 16 pixels.
    const qreal side = qMin(box.width(), box.height()) - 1;
    const QRectF ball(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.save();
    painter.setPen(QPen(lines, 1));
    painter.setBrush(sea);
    painter.drawEllipse(ball);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(lines.lighter(170), 1));
    // An ellipse inset by 30% of the side on the left and right draws a meridian; together with
    // the horizontal line it makes the whole grid.
    painter.drawEllipse(ball.adjusted(side * 0.3, 0.5, -side * 0.3, -0.5));
    painter.drawLine(QPointF(ball.left() + 1, ball.center().y()),
                     QPointF(ball.right() - 1, ball.center().y()));
    painter.restore();
}

void DrawCross(QPainter& painter, const QRectF& box, const QColor& colour) {
    const qreal width = qMax<qreal>(2.0, box.width() * 0.22);
    painter.save();
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    // Insetting by half the pen width keeps the round caps inside the box.
    const QRectF inner = box.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.drawLine(inner.topLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomLeft());
    painter.restore();
}

void DrawTick(QPainter& painter, const QRectF& box, const QColor& colour) {
    const qreal width = qMax<qreal>(2.0, box.width() * 0.22);
    painter.save();
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QRectF inner = box.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QPainterPath path;
    // The tick runs from 55% down the left edge to the bottom at 38% across, then up to the top
    // right corner.
    path.moveTo(inner.left(), inner.top() + inner.height() * 0.55);
    path.lineTo(inner.left() + inner.width() * 0.38, inner.bottom());
    path.lineTo(inner.right(), inner.top());
    painter.drawPath(path);
    painter.restore();
}

void DrawDownArrow(QPainter& painter, const QRectF& box, const QColor& fill,
                   const QColor& outline) {
    const qreal w = box.width();
    const qreal h = box.height();
    const qreal cx = box.center().x();
    QPainterPath path;
    // The shaft is 44% of the width and fills the top 48% of the height; the head spans the full
    // width and comes to a point at the bottom centre.
    path.moveTo(cx - w * 0.22, box.top());
    path.lineTo(cx + w * 0.22, box.top());
    path.lineTo(cx + w * 0.22, box.top() + h * 0.48);
    path.lineTo(box.right(), box.top() + h * 0.48);
    path.lineTo(cx, box.bottom());
    path.lineTo(box.left(), box.top() + h * 0.48);
    path.lineTo(cx - w * 0.22, box.top() + h * 0.48);
    path.closeSubpath();
    painter.save();
    painter.setPen(QPen(outline, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(fill);
    painter.drawPath(path);
    painter.restore();
}

void DrawMagnifier(QPainter& painter, const QRectF& box, const QColor& rim) {
    const qreal side = qMin(box.width(), box.height());
    const qreal lens = side * 0.62;
    const QRectF glass(box.left() + 0.5, box.top() + 0.5, lens, lens);
    painter.save();
    painter.setPen(QPen(rim, qMax<qreal>(1.5, side * 0.12)));
    painter.setBrush(QColor(200, 230, 255));
    painter.drawEllipse(glass);
    painter.setPen(QPen(rim, qMax<qreal>(2.0, side * 0.2), Qt::SolidLine, Qt::RoundCap));
    // reach is the offset on each axis from the glass's corner to the rim point at 45 degrees, r +
    // r/√2 with r = lens/2, so the handle starts on the rim; a lens of 10 gives about 8.54.
    const qreal reach = lens / 2 * (1 + 1 / qSqrt(2));
    const QPointF handleStart(glass.left() + reach, glass.top() + reach);
    // The handle ends 1.5 units inside the bottom right corner of the square part of the box.
    painter.drawLine(handleStart, QPointF(box.left() + side - 1.5, box.top() + side - 1.5));
    painter.restore();
}

void DrawListLines(QPainter& painter, const QRectF& box, const QColor& colour) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const qreal rowHeight = box.height() / 4;
    for (int row = 0; row < 4; ++row) {
        // Each of the four rows is centred in a quarter of the height. A row is a 2-wide bullet
        // and, after a 1-unit gap, a bar to the right edge, both 1.5 high.
        const qreal y = box.top() + row * rowHeight + rowHeight / 2 - 0.75;
        painter.drawRect(QRectF(box.left(), y, 2, 1.5));
        painter.drawRect(QRectF(box.left() + 3, y, box.width() - 3, 1.5));
    }
    painter.restore();
}

}  // namespace vantrel::art
