/*
 * Renders an SVG into an off-screen image at the device's resolution, replaces its colour there,
 * and draws the result through the caller's painter.
 */
#include "ui/Symbol.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace Symbol {

bool paint(QPainter& painter, const QString& path, const QRectF& box, const QColor& colour)
{
    QSvgRenderer svg(path);
    if (!svg.isValid() || box.isEmpty())
        return false;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounded up so that a partial pixel at the edge is kept: 12.5 wide at ratio 1.5 is 18.75, so
    // 19 pixels.
    const QSize pixels(int(std::ceil(box.width() * ratio)), int(std::ceil(box.height() * ratio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // Drawn in white, then given the colour through its own coverage.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
        // SourceIn on the caller's painter would also alter what is already drawn there, hence the
        // separate image.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), colour);
    }
    image.setDevicePixelRatio(ratio);
    painter.drawImage(box, image);
    return true;
}

} // namespace Symbol
