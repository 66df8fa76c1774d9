#include "ui/Draw.h"

#include <QFontMetrics>
#include <QLabel>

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
    const int over = -fm.tightBoundingRect(QStringLiteral("ÂÉİÖÜÅ")).top() - fm.ascent();
    if (over > 0)
        label->setContentsMargins(0, over, 0, 0);
}

} // namespace Draw
