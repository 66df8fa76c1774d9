/*
 * Lays out one content widget inside a painted, rounded card of fixed width. The layout and
 * cardRect() use the same margin constant, which keeps the content inside the painted shape. The
 * minimum height comes from PanelFill, applied on construction and again on each show.
 */
#include "ui/PanelCard.h"

#include "ui/Panel.h"
#include "ui/PanelFill.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <cmath>

PanelCard::PanelCard(const QColor& accent, QWidget* content, QWidget* parent)
    : PanelCard(accent, Panel::kCardWidth, content, parent)
{
}

PanelCard::PanelCard(const QColor& accent, double width, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_accent(accent)
    , m_width(width)
{
    // 12 of margin and 18 of padding put the content 30 from each edge of the widget.
    const int inset = int(Panel::kCardMargin + Panel::kCardPadding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(0);
    if (content)
        layout->addWidget(content); // fills the width when it can; the stretch keeps it on top
    layout->addStretch(1);
    // The margin is added on both sides: a card of 456 makes a widget 480 wide.
    setFixedWidth(int(std::ceil(m_width + 2 * Panel::kCardMargin)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    // The fill's minimum is the card's; the outer margin comes on top.
    PanelFill(true).apply(this, 2 * Panel::kCardMargin);
}

QRectF PanelCard::cardRect() const
{
    const double m = Panel::kCardMargin;
    return QRectF(rect()).adjusted(m, m, -m, -m);
}

void PanelCard::showEvent(QShowEvent* event)
{
    // During construction the card may not be under the widget that carries the panel height yet,
    // so the lookup is repeated here.
    PanelFill(true).apply(this, 2 * Panel::kCardMargin);
    QWidget::showEvent(event);
}

void PanelCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    QPainterPath shape;
    shape.addRoundedRect(card, Panel::kCardRadius, Panel::kCardRadius);

    p.save();
    // The clip cuts both rectangular fills to the rounded shape. It has to be gone before the
    // outline is drawn, or the outer half of that stroke would be lost.
    p.setClipPath(shape);
    QLinearGradient base(card.topLeft(), card.bottomLeft());
    base.setColorAt(0, Palette::rgb(0.26, 0.10, 0.36));
    base.setColorAt(1, Palette::rgb(0.14, 0.05, 0.24));
    p.fillRect(card, base);
    QColor glow = m_accent;
    glow.setAlphaF(0.16f);
    QRadialGradient halo(card.topRight(), Panel::kCardGlowRadius);
    halo.setColorAt(0, glow);
    halo.setColorAt(1, Qt::transparent);
    p.fillRect(card, halo);
    p.restore();

    QColor outline = m_accent;
    outline.setAlphaF(0.35f);
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}
