/*
 * Builds fonts, paths, labels and margin-free layouts, and paints tiles and arrows for other
 * widgets. The functions share no state, and the caller places the labels and layouts they return.
 * The painting functions may leave a changed pen or brush on the painter, so a caller that needs
 * its own back has to save it first.
 */
#include "ui/Draw.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Draw {

QFont font(int pixels, QFont::Weight weight)
{
    QFont f;
    f.setPixelSize(pixels);
    f.setWeight(weight);
    return f;
}

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    const qreal r = rect.height() / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}

QColor faded(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

void keepAccents(QLabel* label)
{
    const QFontMetrics fm(label->font());
    // The top is measured from the baseline with up as negative: a top of -12 against an ascent of
    // 10 gives 2 pixels of room. The label must already have its final font.
    const int over = -fm.tightBoundingRect(QStringLiteral("ÂÉİÖÜÅ")).top() - fm.ascent();
    if (over > 0)
        label->setContentsMargins(0, over, 0, 0);
}

QVBoxLayout* column(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* row(QWidget* owner, int spacing)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QLabel* label(const QString& text, int pixels, const QColor& colour, QFont::Weight weight)
{
    auto* l = new QLabel(text);
    l->setFont(font(pixels, weight));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

void tile(QPainter& p, const QRectF& rect, double radius, const QColor& fill, const QColor& outline)
{
    // A pen of width 1 lies half on each side of its path, so moving the path in by 0.5 keeps the
    // whole stroke inside the rectangle.
    const QRectF box = outline.isValid() ? rect.adjusted(0.5, 0.5, -0.5, -0.5) : rect;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    p.fillPath(shape, fill);
    if (outline.isValid()) {
        p.setPen(QPen(outline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }
}

void arrow(QPainter& p, const QPointF& centre, double reach, bool down)
{
    const double dir = down ? 1 : -1;
    const QPointF tip = centre + QPointF(0, dir * reach);
    p.drawLine(centre - QPointF(0, dir * reach), tip);
    const double head = reach * 0.75;
    QPainterPath path;
    // The arms run back from the tip, against the direction of the arrow: a reach of 4 gives arms
    // 3 across and 3 back.
    path.moveTo(tip + QPointF(-head, -dir * head));
    path.lineTo(tip);
    path.lineTo(tip + QPointF(head, -dir * head));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

} // namespace Draw
