/*
 * Draws a check box as a switch whose look follows m_knob, a position from 0 to 1. A state set
 * from code arrives in checkStateSet and jumps; a user's flip arrives in nextCheckState and slides
 * while the switch is visible. Both go through slideTo, which writes m_knob itself or lets the
 * animation write it step by step.
 */
#include "ui/ToggleSwitch.h"

#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 18;
constexpr qreal kInset = 2;

} // namespace

ToggleSwitch::ToggleSwitch(const QColor& tint, QWidget* parent)
    : QCheckBox(parent)
    , m_tint(tint)
    , m_slide(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_slide->setDuration(140);
    // The curve must not overshoot: m_knob outside 0 to 1 would push the colour channels mixed in
    // paintEvent out of range.
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_knob = v.toReal();
        update();
    });
}

QSize ToggleSwitch::sizeHint() const
{
    return {kWidth, kHeight};
}

bool ToggleSwitch::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

// Set from outside (a stored value): the knob jumps there.
void ToggleSwitch::checkStateSet()
{
    QCheckBox::checkStateSet();
    slideTo(isChecked(), false);
}

// Flipped by the user: the knob slides.
void ToggleSwitch::nextCheckState()
{
    // The base call can reach checkStateSet, which puts the knob at its target; the old position
    // is restored below so that there is a way left to slide.
    const qreal from = m_knob;
    QCheckBox::nextCheckState();
    if (!isVisible())
        return;
    m_knob = from;
    slideTo(isChecked(), true);
}

void ToggleSwitch::slideTo(bool on, bool animated)
{
    const qreal target = on ? 1.0 : 0.0;
    // A slide still running would go on writing m_knob over the jump.
    m_slide->stop();
    if (!animated) {
        m_knob = target;
        update();
        return;
    }
    // Starts from where the knob is now, so a flip in mid-slide turns back without a leap.
    m_slide->setStartValue(m_knob);
    m_slide->setEndValue(target);
    m_slide->start();
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.4);
    const QRectF track = QRectF(0, 0, kWidth, kHeight).translated(0, (height() - kHeight) / 2.0);
    const QColor off = Palette::rgb(1, 1, 1, 0.18);
    QColor fill = m_tint;
    // Each channel, alpha included, moves from `off` to the tint with the knob: alphas of 0.18 and
    // 1 give 0.59 at the halfway point.
    fill.setRgbF(off.redF() + (m_tint.redF() - off.redF()) * m_knob,
                 off.greenF() + (m_tint.greenF() - off.greenF()) * m_knob,
                 off.blueF() + (m_tint.blueF() - off.blueF()) * m_knob,
                 off.alphaF() + (m_tint.alphaF() - off.alphaF()) * m_knob);
    p.fillPath(Draw::capsule(track), fill);
    if (hasFocus()) {
        p.setPen(QPen(Draw::faded(Palette::ink(), 0.6), 1));
        p.drawPath(Draw::capsule(track.adjusted(-1, -1, 1, 1)));
    }
    // The knob is 18 - 4 = 14 across and has 32 - 4 - 14 = 14 to travel, so x runs from 2 to 16.
    const qreal d = kHeight - 2 * kInset;
    const qreal x = track.left() + kInset + (track.width() - 2 * kInset - d) * m_knob;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + kInset, d, d));
}
