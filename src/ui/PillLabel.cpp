/*
 * Draws a capsule button with an animated hover tint and press scale. Events update the hover,
 * enabled or pressed state, and animateHighlight() or animateScale() then picks a target and
 * starts its animation. Each step stores its value in m_highlight or m_scale and asks for a
 * repaint, and paintEvent() draws from those two values.
 */
#include "ui/PillLabel.h"

#include "ui/Draw.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr qreal kHoverWhite = 0.14;
constexpr qreal kPressedScale = 0.93;

} // namespace

PillLabel* Pill::makeBody(const QString& label, QWidget* parent) const
{
    return new PillLabel(label, *this, parent);
}

PillLabel::PillLabel(const QString& label, const Pill& style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_highlightAnim(new QVariantAnimation(this))
    , m_scaleAnim(new QVariantAnimation(this))
{
    setText(label);
    QFont f = font();
    f.setPixelSize(m_style.fontSize());
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_highlightAnim->setDuration(120);
    m_highlightAnim->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_highlightAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_highlight = v.toReal();
        update();
    });
    // A short spring: overshoots a little on the way back.
    m_scaleAnim->setDuration(250);
    m_scaleAnim->setEasingCurve(QEasingCurve(QEasingCurve::OutBack));
    connect(m_scaleAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_scale = v.toReal();
        update();
    });
    // The button has already updated isDown() when it sends either signal, so one method can serve
    // both.
    connect(this, &QAbstractButton::pressed, this, &PillLabel::animateScale);
    connect(this, &QAbstractButton::released, this, &PillLabel::animateScale);
}

QSize PillLabel::sizeHint() const
{
    const QFontMetricsF fm(font());
    // Text widths are fractional and rounded up so that the label fits: 40.3 in a small pill gives
    // 41 + 2 * 10 = 61.
    return {int(std::ceil(fm.horizontalAdvance(text()))) + 2 * m_style.padX(),
            int(std::ceil(fm.height())) + 2 * m_style.padY()};
}

void PillLabel::animateHighlight()
{
    // A disabled button gets no tint, even under the pointer.
    const qreal target = m_hover && isEnabled() ? kHoverWhite : 0;
    m_highlightAnim->stop();
    // Starting from the value now on show avoids a jump: if the pointer leaves when the tint is at
    // 0.08, it fades from 0.08 to 0.
    m_highlightAnim->setStartValue(m_highlight);
    m_highlightAnim->setEndValue(target);
    m_highlightAnim->start();
}

void PillLabel::animateScale()
{
    const qreal target = isDown() ? kPressedScale : 1.0;
    m_scaleAnim->stop();
    m_scaleAnim->setStartValue(m_scale);
    m_scaleAnim->setEndValue(target);
    m_scaleAnim->start();
}

void PillLabel::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    animateHighlight();
    QAbstractButton::enterEvent(event);
}

void PillLabel::leaveEvent(QEvent* event)
{
    m_hover = false;
    animateHighlight();
    QAbstractButton::leaveEvent(event);
}

void PillLabel::changeEvent(QEvent* event)
{
    // The button can be enabled or disabled while the pointer rests on it, with no enter or leave
    // event to refresh the tint.
    if (event->type() == QEvent::EnabledChange)
        animateHighlight();
    QAbstractButton::changeEvent(event);
}

bool PillLabel::hitButton(const QPoint& pos) const
{
    // Clicks in the corners outside the round ends do not count: on an 80 by 30 pill the point (1,
    // 1) is about 19.8 from the end's centre at (15, 15), beyond the radius of 15. The unscaled
    // shape is tested, so the area stays the same while the button shrinks.
    return Draw::capsule(QRectF(rect())).contains(QPointF(pos));
}

void PillLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(drawnOpacity());
    const QRectF box(rect());
    // Moving the origin to the centre and back makes the button scale about its middle instead of
    // its top-left corner.
    p.translate(box.center());
    p.scale(m_scale, m_scale);
    p.translate(-box.center());

    const QPainterPath shape = Draw::capsule(box);
    p.fillPath(shape, m_style.fill);
    if (m_highlight > 0)
        p.fillPath(shape, QColor::fromRgbF(1, 1, 1, float(m_highlight)));
    p.setPen(m_style.text);
    p.setFont(font());
    // Shortened only when the button was made narrower than its label.
    const QString label = width() >= sizeHint().width()
        ? text()
        : fontMetrics().elidedText(text(), Qt::ElideRight, int(box.width()) - 2 * m_style.padX());
    p.drawText(box.adjusted(m_style.padX(), 0, -m_style.padX(), 0), Qt::AlignCenter | Qt::TextSingleLine, label);
}
