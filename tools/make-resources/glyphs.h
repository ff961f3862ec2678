#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace vantrel::art {

// Small drawings shared by the list images, the tool bar pictures, the splash and the icon.
// Each one fills the rectangle it is given, keeping its own proportions.
void DrawNote(QPainter& painter, const QRectF& box, const QColor& colour);
void DrawGlobe(QPainter& painter, const QRectF& box, const QColor& sea, const QColor& lines);
void DrawCross(QPainter& painter, const QRectF& box, const QColor& colour);
void DrawTick(QPainter& painter, const QRectF& box, const QColor& colour);
void DrawDownArrow(QPainter& painter, const QRectF& box, const QColor& fill, const QColor& outline);
void DrawMagnifier(QPainter& painter, const QRectF& box, const QColor& rim);
void DrawListLines(QPainter& painter, const QRectF& box, const QColor& colour);

}  // namespace vantrel::art
