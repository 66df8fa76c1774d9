/*
 * Draws a small flat monster from a skin's two colours: shaded body, belly, eyes and a highlight,
 * painted in that order so that later shapes cover earlier ones. paint works in a fixed design
 * square scaled to the box, and blend supplies the lighter and darker shades.
 */
#include "looks/views/MiniMonster.h"

#include "mascot/MonsterScene.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace MiniMonster {

// Mixes the channels linearly, alpha included: 0 keeps the colour, 1 gives the other, and black
// with 0.35 of white becomes 0.35 in red, green and blue. If either colour is invalid, the first
// comes back unchanged.
QColor blend(const QColor& colour, double fraction, const QColor& toward)
{
    if (!colour.isValid() || !toward.isValid())
        return colour;
    const QColor a = colour.toRgb();
    const QColor b = toward.toRgb();
    const auto mix = [fraction](float x, float y) { return float(x * (1 - fraction) + y * fraction); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

namespace {

void eye(QPainter& p, QPointF centre, double diameter, double pupil)
{
    p.setBrush(Qt::white);
    p.drawEllipse(centre, diameter / 2, diameter / 2);
    p.setBrush(MonsterScene::dark); // the ink of the 3D monster's pupils
    p.drawEllipse(centre + QPointF(0.5, 0.5), pupil / 2, pupil / 2);
}

} // namespace

void paint(QPainter& p, const Skin& skin, const QRectF& box)
{
    // The smaller side sets the scale and the drawing is centred: a 60 by 40 box gets a 40-wide
    // monster with 10 free on both sides.
    const double side = std::min(box.width(), box.height());
    if (side <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.translate(box.center());
    p.scale(side / kDesign, side / kDesign);
    p.translate(-kDesign / 2, -kDesign / 2);
    const QPointF c(kDesign / 2, kDesign / 2);

    // Light from the upper left.
    QRadialGradient body(QPointF(0.35 * kDesign, 0.30 * kDesign), 24);
    // Stops are fractions of the radius 24, so these lie at distances 1, 12.5 and 24.
    body.setColorAt(1.0 / 24, blend(skin.body, 0.35, Qt::white));
    body.setColorAt((1.0 / 24 + 1) / 2, skin.body);
    body.setColorAt(1, blend(skin.body, 0.35, Qt::black));
    body.setFocalPoint(body.center());
    p.setBrush(body);
    p.drawEllipse(QRectF(0, 0, kDesign, kDesign));

    const QPointF bellyCentre = c + QPointF(0, 7);
    QRadialGradient belly(bellyCentre, 9);
    belly.setColorAt(1.0 / 9, skin.belly);
    belly.setColorAt(1, blend(skin.belly, 0.25, skin.body));
    p.setBrush(belly);
    p.drawEllipse(bellyCentre, 8, 6);

    // Two eyes 3 apart, the left one larger, the row centred 4 above.
    const double left = 9, right = 7.5, gap = 3;
    // The row is 19.5 wide, so the eye centres fall 5.25 left and 6 right of the middle.
    const double x0 = c.x() - (left + gap + right) / 2;
    const double y = c.y() - 4;
    eye(p, QPointF(x0 + left / 2, y), left, 4.5);
    eye(p, QPointF(x0 + left + gap + right / 2, y), right, 3.8);

    p.translate(c + QPointF(-9, -11));
    p.rotate(-30);
    p.setBrush(QColor::fromRgbF(1, 1, 1, 0.35f));
    p.drawEllipse(QPointF(0, 0), 4.5, 2.5);
    p.restore();
}

} // namespace MiniMonster
