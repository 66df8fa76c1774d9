/*
 * Draws the symbols as fixed-size strokes around the centre of the given box; the box's size does
 * not scale them, and the painter's state is restored afterwards.
 */
#include "chat/views/ChatSymbols.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPen stroke(const QColor& colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void paperclip(QPainter& p, const QPointF& c)
{
    p.save();
    p.translate(c);
    p.rotate(40);
    QPainterPath clip;
    // An outer loop and an inner one, as a bent wire.
    clip.moveTo(2.5, -2);
    clip.lineTo(2.5, 5);
    // Qt counts positive angles counter-clockwise, so -180 from the right-hand side sweeps down
    // through the bottom, from (2.5, 5) to (-2.5, 5).
    clip.arcTo(QRectF(-2.5, 2.5, 5, 5), 0, -180);
    clip.lineTo(-2.5, -5);
    clip.arcTo(QRectF(-2.5, -8, 5, 6), 180, -180);
    clip.lineTo(2.5, -2);
    p.drawPath(clip);
    p.drawLine(QPointF(0, -3.5), QPointF(0, 4));
    p.restore();
}

void globe(QPainter& p, const QPointF& c)
{
    const double r = 6.5;
    p.drawEllipse(c, r, r);
    p.drawEllipse(c, r * 0.45, r);
    p.drawLine(c + QPointF(-r, 0), c + QPointF(r, 0));
}

void slides(QPainter& p, const QPointF& c)
{
    // The two cards are shifted by 3.5 and 3, so together they span -7 to 7 and -5.5 to 5.5,
    // centred on the point.
    p.drawRoundedRect(QRectF(c.x() - 7, c.y() - 5.5, 10.5, 8), 1.5, 1.5);
    p.drawRoundedRect(QRectF(c.x() - 3.5, c.y() - 2.5, 10.5, 8), 1.5, 1.5);
}

} // namespace

void ChatSymbols::paint(QPainter& p, Kind kind, const QRectF& box, const QColor& colour)
{
    p.save();
    p.setPen(stroke(colour, kind == Kind::paperclip ? 1.8 : 1.5));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Kind::paperclip: paperclip(p, box.center()); break;
    case Kind::globe: globe(p, box.center()); break;
    case Kind::slides: slides(p, box.center()); break;
    }
    p.restore();
}
