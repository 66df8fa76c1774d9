/*
 * Draws three dots that rise and fall one after another. Showing the widget restarts the clock and
 * the frame timer; a tick only asks for a repaint, and painting derives the positions from the
 * elapsed time, so a late tick never makes the dots drift.
 */
#include "chat/views/Dots.h"

#include "base/Palette.h"

#include <QEasingCurve>
#include <QPainter>

#include <cmath>

namespace {
constexpr int kDot = 6;
constexpr int kGap = 4;
constexpr int kReach = 3;
constexpr qint64 kLeg = 450;
constexpr qint64 kStagger = 150;
// About 30 frames a second: smooth for a 6-point bob, light on the processor.
constexpr int kFrameMs = 33;
} // namespace

Dots::Dots(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setInterval(kFrameMs);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
    setFixedSize(sizeHint());
}

QSize Dots::sizeHint() const
{
    return {3 * kDot + 2 * kGap, kDot + 2 * kReach};
}

double Dots::shift(int i, qint64 ms)
{
    // Before its start a dot rests where the animation begins: down.
    const qint64 t = ms - i * kStagger;
    if (t <= 0)
        return kReach;
    // Even legs rise and odd legs run the progress backwards to fall. Dot 1 at 600 ms has t = 450,
    // so leg 1 with progress 0 turned to 1: shift -3, the top.
    const qint64 leg = t / kLeg;
    double progress = double(t % kLeg) / kLeg;
    if (leg % 2 == 1)
        progress = 1.0 - progress;
    static const QEasingCurve ease(QEasingCurve::InOutQuad);
    return kReach - 2.0 * kReach * ease.valueForProgress(progress);
}

void Dots::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::lavender());
    const qint64 ms = m_clock.isValid() ? m_clock.elapsed() : 0;
    for (int i = 0; i < 3; ++i) {
        const double x = i * (kDot + kGap);
        // The shift spans -3 to 3, so y stays within 0 to 6 and the dot fits the 12-point height.
        const double y = kReach + shift(i, ms);
        p.drawEllipse(QRectF(x, y, kDot, kDot));
    }
}

void Dots::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_clock.start();
    m_timer.start();
}

void Dots::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}
