#include "ui/Draw.h"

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

} // namespace Draw
