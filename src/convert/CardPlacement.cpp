#include "convert/CardPlacement.h"

#include <algorithm>
#include <cmath>

QRect CardPlacement::place(const QRect& anchor, QSize size, const std::optional<QRect>& visible)
{
    double x = anchor.x() + anchor.width() / 2.0 - size.width() / 2.0;
    double y = anchor.y() + 0.12 * anchor.height() - size.height();
    if (visible) {
        x = std::max(visible->x() + 6.0, std::min(x, double(visible->x() + visible->width() - size.width() - 6)));
        // No lower bound: only the top edge is kept on the screen.
        y = std::max(y, double(visible->y()));
    }
    return QRect(QPoint(int(std::lround(x)), int(std::lround(y))), size);
}
