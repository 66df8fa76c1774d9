/*
 * Gives overlay windows a clock, a frame timer that runs only while something moves, and fades for
 * opening and closing. startEntrance starts the clock that elapsed() reads, and keepDrawing
 * extends the time until which frames are drawn.
 */
#include "convert/views/OverlayPanel.h"

#include "platform/views/Overlay.h"

#include <QPointer>
#include <QVariantAnimation>

#include <algorithm>

OverlayPanel::OverlayPanel(QSize size)
{
    Overlay::prepare(this);
    // close() also deletes the panel, so holders need a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(size);
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        if (elapsed() > m_drawUntil)
            m_frames.stop();
        // Runs after the stop as well, so one last frame shows the settled state.
        update();
    });
}

void OverlayPanel::setAlpha(double alpha)
{
    m_alpha = alpha;
    update();
}

void OverlayPanel::startEntrance(double seconds)
{
    m_clock.start();
    // The old end time was measured on the clock before its restart.
    m_drawUntil = 0;
    keepDrawing(seconds);
}

void OverlayPanel::keepDrawing(double seconds)
{
    // Only ever extends: at 0.4 s with drawing due until 1.0, another 0.3 s changes nothing.
    m_drawUntil = std::max(m_drawUntil, elapsed() + seconds);
    if (!m_frames.isActive())
        m_frames.start();
}

double OverlayPanel::elapsed() const
{
    return m_clock.isValid() ? m_clock.elapsed() / 1000.0 : 0.0;
}

void OverlayPanel::dismiss(bool animated)
{
    if (!animated) {
        close();
        return;
    }
    QPointer<OverlayPanel> self(this);
    fade(this, false, [self] {
        if (self)
            self->close();
    });
}

void fade(OverlayPanel* panel, bool in, std::function<void()> done)
{
    if (!panel)
        return;
    // A fade-out takes over from a fade-in still running.
    for (QVariantAnimation* old : panel->findChildren<QVariantAnimation*>(QStringLiteral("fade"), Qt::FindDirectChildrenOnly))
        old->stop();
    auto* animation = new QVariantAnimation(panel);
    animation->setObjectName(QStringLiteral("fade"));
    animation->setDuration(in ? 120 : 160);
    // Starts from the present alpha, so a fade-out that interrupts a fade-in at 0.4 goes on from
    // 0.4 without a jump.
    animation->setStartValue(panel->alpha());
    animation->setEndValue(in ? 1.0 : 0.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<OverlayPanel> guard(panel);
    QObject::connect(animation, &QVariantAnimation::valueChanged, panel,
                     [panel](const QVariant& v) { panel->setAlpha(v.toDouble()); });
    QObject::connect(animation, &QVariantAnimation::finished, panel, [guard, done = std::move(done)] {
        if (guard && done)
            done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
