#include "ui/BellyPanel.h"

#include "ui/Belly.h"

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
    base.setColorAt(0, Belly::top());
    base.setColorAt(1, Belly::bottom());
    painter.fillRect(rect, base);

    QColor glow = Belly::lavender();
    glow.setAlphaF(0.22f);
    QRadialGradient halo(rect.topLeft(), Belly::kPanelGlowRadius);
    halo.setColorAt(0, glow);
    halo.setColorAt(1, Qt::transparent);
    painter.fillRect(rect, halo);
}

void BellyPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect());
}
