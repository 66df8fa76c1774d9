/*
 * Draws small symbols with QPainter from plain shapes, chosen by name at run time and scaled to
 * the box they get. paint() turns the name into a shape and hands arrows and batteries to local
 * helpers, while checkbox() draws its own frame and then calls paint() for the tick. A name that
 * matches no branch draws nothing. Pen, brush and render hint changes made here stay between
 * save() and restore(), so callers get their painter back as it was.
 */
#include "system/views/MachineSymbols.h"

#include "belly/views/BellyWidgets.h"
#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace MachineSymbols {

namespace {

QPen line(const QColor& colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void arrow(QPainter& p, const QRectF& b, bool down, const QColor& colour)
{
    const double s = std::min(b.width(), b.height());
    p.setPen(line(colour, s * 0.16));
    Draw::arrow(p, b.center(), s * 0.4, down);
}

// The level has to lie in 0 to 1, as the charge bar is not clamped to the body. In a 10 × 10 box
// the body is 8.6 × 5.5 and its inside 5 × 1.9, so a level of 0.25 gives a bar 1.25 wide.
void battery(QPainter& p, const QRectF& b, double level, bool bolt, const QColor& colour)
{
    const double h = b.height() * 0.55;
    const QRectF body(b.left(), b.center().y() - h / 2, b.width() * 0.86, h);
    p.setPen(line(colour, 1));
    p.drawRoundedRect(body, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(body.right() + 0.8, body.center().y() - h * 0.2, b.width() * 0.08, h * 0.4), 0.8, 0.8);
    const QRectF inside = body.adjusted(1.8, 1.8, -1.8, -1.8);
    p.drawRect(QRectF(inside.topLeft(), QSizeF(inside.width() * level, inside.height())));
    if (bolt) {
        const QPointF c = inside.center();
        // The bolt spans 0.6 of the inner height above and below the centre, so it is a little
        // taller than the bar. It is filled with the background's tone to stand out from the full
        // charge behind it.
        const double s = inside.height();
        QPainterPath z;
        z.moveTo(c + QPointF(s * 0.15, -s * 0.6));
        z.lineTo(c + QPointF(-s * 0.35, s * 0.1));
        z.lineTo(c + QPointF(0, s * 0.1));
        z.lineTo(c + QPointF(-s * 0.15, s * 0.6));
        z.lineTo(c + QPointF(s * 0.35, -s * 0.1));
        z.lineTo(c + QPointF(0, -s * 0.1));
        z.closeSubpath();
        p.setBrush(Palette::bottom());
        p.drawPath(z);
    }
}

} // namespace

void paint(QPainter& p, const QString& name, const QRectF& b, const QColor& colour)
{
    if (name == QLatin1String("magnifyingglass")) {
        BellyWidgets::paintMagnifier(p, b, colour);
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The caller may come with a brush set, as RoundButton does, and the outlined shapes would be
    // filled with it.
    p.setBrush(Qt::NoBrush);
    const double s = std::min(b.width(), b.height());
    if (name == QLatin1String("internaldrive")) {
        const QRectF body(b.left(), b.center().y() - s * 0.3, b.width(), s * 0.6);
        p.setPen(line(colour, s * 0.13));
        p.drawRoundedRect(body, s * 0.14, s * 0.14);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(body.right() - s * 0.25, body.center().y()), s * 0.08, s * 0.08);
    } else if (name == QLatin1String("arrow.down") || name == QLatin1String("arrow.up")) {
        arrow(p, b, name == QLatin1String("arrow.down"), colour);
    } else if (name.startsWith(QLatin1String("battery."))) {
        const bool bolt = name.endsWith(QLatin1String("bolt"));
        // A bolt means a full bar. Without one, "battery.25" gives a quarter and other battery
        // names three quarters.
        battery(p, b, bolt ? 1.0 : name == QLatin1String("battery.25") ? 0.25 : 0.75, bolt, colour);
    } else if (name == QLatin1String("xmark")) {
        p.setPen(line(colour, s * 0.18));
        const QRectF x = QRectF(0, 0, s * 0.7, s * 0.7);
        // Centres the cross: in a 10 × 10 box at the origin it runs from 1.5 to 8.5 both ways.
        const QRectF box(b.center() - x.center(), x.size());
        p.drawLine(box.topLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomLeft());
    } else if (name == QLatin1String("checkmark")) {
        p.setPen(line(colour, s * 0.2));
        const QPointF c = b.center();
        QPainterPath tick;
        tick.moveTo(c + QPointF(-s * 0.36, 0));
        tick.lineTo(c + QPointF(-s * 0.1, s * 0.28));
        tick.lineTo(c + QPointF(s * 0.38, -s * 0.3));
        p.drawPath(tick);
    }
    p.restore();
}

void checkbox(QPainter& p, const QRectF& box, bool on)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Half a unit inwards, so that the 1-wide outline stays inside the box instead of straddling
    // its edge.
    const QRectF r = box.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(on ? Palette::tongue() : Palette::rgb(1, 1, 1, 0.25), 1));
    p.setBrush(on ? Palette::tongue() : Palette::rgb(1, 1, 1, 0.06));
    p.drawRoundedRect(r, 5, 5);
    p.restore();
    if (on)
        paint(p, QStringLiteral("checkmark"), box.adjusted(4, 4, -4, -4), Palette::bottom());
}

} // namespace MachineSymbols
