/*
 * Paints a vertical gradient over the whole widget and then a translucent corner glow, which has
 * to come second to show on top.
 */
#include "ui/BellyPanel.h"

#include "ui/Panel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

BellyPanel::BellyPanel(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
}

void BellyPanel::paint(QPainter& painter, const QRectF& rect)
{
    QLinearGradient base(rect.topLeft(), rect.bottomLeft());
    base.setColorAt(0, Palette::top());
    base.setColorAt(1, Palette::bottom());
    painter.fillRect(rect, base);

    QColor glow = Palette::lavender();
    glow.setAlphaF(0.22f);
    // The radius is fixed, so the glow keeps its size on a panel of any height.
    QRadialGradient halo(rect.topLeft(), Panel::kPanelGlowRadius);
    halo.setColorAt(0, glow);
    halo.setColorAt(1, Qt::transparent);
    painter.fillRect(rect, halo);
}

void BellyPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect());
}
