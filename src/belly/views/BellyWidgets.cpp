/*
 * Supplies the small painted pieces of the belly page: icons drawn with a caller's painter, the
 * rounded well with its message, and two labels that paint their own text. The icon functions save
 * and restore the painter, so the caller's pen and brush survive. CapsuleLabel and ElidedLabel
 * measure and paint with the same widget font, which keeps their size hints in step with what is
 * drawn.
 */
#include "belly/views/BellyWidgets.h"

#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace BellyWidgets {

// Changes two roles in a copy of the widget's palette, so its other colours stay. QLabel paints
// with WindowText; Text serves widgets that use that role.
void setColour(QWidget* widget, const QColor& colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    widget->setPalette(pal);
}

QLabel* label(const QString& text, int pixels, QFont::Weight weight, const QColor& colour, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(Draw::font(pixels, weight));
    setColour(l, colour);
    return l;
}

void paintCircleArrow(QPainter& p, const QRectF& box, bool down, const QColor& fill, const QColor& arrow)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(box);
    const qreal s = box.width();
    const QPointF c = box.center();
    p.setPen(QPen(arrow, s * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Draw::arrow(p, c, s * 0.24, down);
    p.restore();
}

// The larger disc goes first and leaves a rim 1.5 wide around the badge: with a diameter of 20 the
// radii are 11.5 and 10. The tick then runs from (-4.4, 0) over (-1.2, 3.2) to (4.8, -3.2),
// measured from the centre.
void paintCheckBadge(QPainter& p, const QPointF& centre, qreal diameter)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::bottom());
    p.drawEllipse(centre, diameter / 2 + 1.5, diameter / 2 + 1.5);
    p.setBrush(Palette::lavender());
    p.drawEllipse(centre, diameter / 2, diameter / 2);
    QPen pen(Palette::bottom(), diameter * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    const qreal d = diameter;
    QPainterPath tick;
    tick.moveTo(centre + QPointF(-d * 0.22, 0));
    tick.lineTo(centre + QPointF(-d * 0.06, d * 0.16));
    tick.lineTo(centre + QPointF(d * 0.24, -d * 0.16));
    // drawPath() would otherwise fill the open tick as well as stroke it.
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    p.restore();
}

void paintMagnifier(QPainter& p, const QRectF& box, const QColor& colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(box.width(), box.height());
    QPen pen(colour, s * 0.14, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF c = box.topLeft() + QPointF(s * 0.42, s * 0.42);
    p.drawEllipse(c, s * 0.3, s * 0.3);
    // The handle starts 0.22 out on both axes, which is about 0.31 along the diagonal and so just
    // past the lens radius of 0.3.
    p.drawLine(c + QPointF(s * 0.22, s * 0.22), box.topLeft() + QPointF(s * 0.92, s * 0.92));
    p.restore();
}

} // namespace BellyWidgets

WellFrame::WellFrame(qreal radius, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
{
}

void WellFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::well());
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

WellMessage::WellMessage(int minimumHeight, QWidget* parent)
    : WellFrame(14, parent)
    , m_title(BellyWidgets::label({}, 15, QFont::DemiBold, Palette::ink(), this))
    , m_detail(BellyWidgets::label({}, 12, QFont::Normal, Palette::muted(), this))
{
    setMinimumHeight(minimumHeight);
    m_title->setAlignment(Qt::AlignHCenter);
    m_detail->setAlignment(Qt::AlignHCenter);
    m_detail->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(6);
    // Equal stretches above and below keep the two texts in the middle when the well is taller
    // than they need.
    column->addStretch(1);
    column->addWidget(m_title);
    column->addWidget(m_detail);
    column->addStretch(1);
}

void WellMessage::setTexts(const QString& title, const QString& detail)
{
    m_title->setText(title);
    m_detail->setText(detail);
}

QString WellMessage::title() const
{
    return m_title->text();
}

QString WellMessage::detail() const
{
    return m_detail->text();
}

CapsuleLabel::CapsuleLabel(const QFont& font, const QColor& fill, const QColor& text, int padX, int padY,
                           QWidget* parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_textColour(text)
    , m_padX(padX)
    , m_padY(padY)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The size hint depends on the text and the size policy is fixed, so the layout has to ask
    // again; update() alone would repaint at the old size.
    updateGeometry();
    update();
}

QSize CapsuleLabel::sizeHint() const
{
    const QFontMetricsF fm(font());
    // Rounds up before padding so that no fraction is cut off: a text 41.3 wide with a padding of
    // 9 gives 42 + 18 = 60.
    return {int(std::ceil(fm.horizontalAdvance(m_text))) + 2 * m_padX, int(std::ceil(fm.height())) + 2 * m_padY};
}

void CapsuleLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    p.fillPath(Draw::capsule(box), m_fill);
    p.setPen(m_textColour);
    p.setFont(font());
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

ElidedLabel::ElidedLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_colour(colour)
{
    setFont(font);
    // Lets the layout give any width regardless of the hint; together with the minimum width of 0,
    // a long text can't push its row wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_text), fm.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(m_colour);
    p.setFont(font());
    // Shortened at each paint for the current width, so m_text stays whole and a wider label shows
    // more of it.
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}
