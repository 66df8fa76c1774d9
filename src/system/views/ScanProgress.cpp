/*
 * Draws a progress bar that keeps two fractions: the target last set and the one on screen.
 * setFraction() moves the target, and the animation or a direct jump brings the drawn one after
 * it.
 */
#include "system/views/ScanProgress.h"

#include "system/DiskFigures.h"
#include "ui/Panel.h"
#include "ui/Draw.h"

#include <QPainter>
#include <QVariantAnimation>

ScanProgress::ScanProgress(QWidget* parent)
    : QWidget(parent)
    , m_ease(new QVariantAnimation(this))
{
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_ease->setDuration(400);
    m_ease->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_ease, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_shown = v.toDouble();
        update();
    });
}

void ScanProgress::setFraction(double fraction, bool animated)
{
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    // A glide still running would go on overwriting m_shown after a jump.
    m_ease->stop();
    // Going backwards jumps, so a new scan's bar does not slide down from the old one's end.
    if (!animated || !isVisible() || fraction < m_shown) {
        m_shown = fraction;
        update();
        return;
    }
    // Starts from what is drawn: with the bar at 0.3 on its way to 0.5, a new 0.7 glides from 0.3.
    m_ease->setStartValue(m_shown);
    m_ease->setEndValue(fraction);
    m_ease->start();
}

double ScanProgress::filled() const
{
    return DiskFigures::progressWidth(width(), m_shown);
}

void ScanProgress::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Draw::capsule(QRectF(rect())), Palette::rgb(1, 1, 1, 0.06));
    p.fillPath(Draw::capsule(QRectF(0, 0, filled(), height())), Palette::tongue());
}
