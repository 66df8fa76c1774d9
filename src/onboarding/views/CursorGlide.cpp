/*
 * Moves the pointer for the scripted show: the real one when the desktop lets it be controlled,
 * otherwise a painted arrow. A click starts a glide whose timer asks GlidePath for the current
 * point and hands it to pointTo; on arrival the ripple shows, and the action follows after a short
 * delay. These delayed stages compare the shared TourRun with the values they started with, so a
 * skipped or restarted run stops them.
 */
#include "onboarding/views/CursorGlide.h"

#include "convert/views/ClickRipple.h"
#include "frame/Timers.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/HubPopover.h"
#include "frame/views/Stage.h"
#include "onboarding/GlidePath.h"
#include "platform/PointerControl.h"
#include "platform/views/Overlay.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>
#include <QPointer>

#include <cmath>
#include <memory>

// An arrow pointer drawn in a click-through overlay, its tip at the
// widget's top-left corner.
class CursorGlide::Arrow : public QWidget {
public:
    Arrow()
    {
        Overlay::prepare(this, true);
        resize(22, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Starting at 1, 1 leaves room inside the widget for the outline around the tip.
        const QPolygonF arrow({{1, 1}, {1, 22}, {6.5, 17}, {10, 26}, {13.5, 24.5}, {10, 16}, {17, 16}});
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::black);
        p.drawPolygon(arrow);
    }
};

CursorGlide::CursorGlide(Parts parts, TourRun& run, ClickRipple& ripple, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_run(run)
    , m_ripple(ripple)
{
}

CursorGlide::~CursorGlide()
{
    // The arrow is created without a parent, so it has to be deleted here.
    delete m_arrow;
}

QWidget* CursorGlide::paintedPointer() const
{
    // Null until pointTo first has to paint a pointer.
    return m_arrow;
}

void CursorGlide::hidePaintedPointer()
{
    if (m_arrow)
        m_arrow->hide();
}

void CursorGlide::pointTo(QPointF at)
{
    const QPoint to(int(std::lround(at.x())), int(std::lround(at.y())));
    PointerControl* pointer = m_basics.desktop().pointerControl.get();
    if (pointer && pointer->available()) {
        pointer->moveTo(to);
        return;
    }
    if (!m_arrow)
        m_arrow = new Arrow;
    m_arrow->move(to);
    m_arrow->show();
    m_arrow->raise();
}

qint64 CursorGlide::nowMs() const
{
    // A clock that is set takes over. Otherwise time counts from the first call, so the values
    // serve for differences alone.
    if (clock)
        return clock();
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    return since.elapsed();
}

void CursorGlide::glideCurved(QPointF to, double duration, std::function<void()> done)
{
    PointerControl* pointer = m_basics.desktop().pointerControl.get();
    // A visible arrow is where the user last saw the pointer, so it comes before the real
    // position. With neither, the path starts at its target and the glide merely waits out its
    // duration.
    const QPointF from = m_arrow && m_arrow->isVisible() ? QPointF(m_arrow->pos())
                         : pointer                       ? QPointF(pointer->position())
                                                         : to;
    const GlidePath path = GlidePath::between(from, to);
    const qint64 started = nowMs();
    const int token = m_run.token;
    // One object per glide: the timer goes with it, so two glides never
    // share anything and an abandoned one leaves nothing behind.
    auto* glide = new QObject(this);
    auto over = std::make_shared<bool>(false); // ticks may come before the object goes
    m_basics.timers().schedule("glide", kTickMs, kTickMs, glide,
                              [this, glide, over, path, started, duration, token, done = std::move(done)] {
                                  if (*over)
                                      return;
                                  // An abandoned glide ends at its next tick without calling
                                  // `done`.
                                  if (m_run.token != token || !m_run.active) {
                                      *over = true;
                                      glide->deleteLater();
                                      return;
                                  }
                                  // Progress follows the clock, not the number of ticks, so a late
                                  // tick jumps ahead instead of lengthening the glide.
                                  const double t = GlidePath::progress((nowMs() - started) / 1000.0, duration);
                                  pointTo(path.at(t));
                                  // progress is clamped to 1, so the last move lands exactly on
                                  // the end point.
                                  if (t < 1)
                                      return;
                                  *over = true;
                                  glide->deleteLater();
                                  // Called last, with this glide already marked over, so `done`
                                  // may start another one.
                                  if (done)
                                      done();
                              });
}

void CursorGlide::cursorClick(std::optional<QPointF> at, double duration, int step, std::function<void()> action)
{
    // Without a point there is no glide, and the action does not run.
    if (!at)
        return;
    const int token = m_run.token;
    const QPointF point = *at;
    glideCurved(point, duration, [this, point, token, step, action = std::move(action)] {
        // The glide itself checks the token but not the step: if the step has changed, the pointer
        // still arrives but does not click.
        if (!m_run.current(token, step))
            return;
        m_ripple.show(point);
        m_stage.play("Tink");
        m_basics.timers().schedule("click", kClickDelayMs, 0, this, [this, token, step, action] {
            // Checked again because the run may have moved on during the delay.
            if (m_run.current(token, step) && action)
                action();
        });
    });
}

std::optional<QRect> CursorGlide::panelFrame() const
{
    HubPopover* popover = m_hubPages.popover();
    // A hidden popover counts as no panel, so its old frame is not handed out.
    if (!popover || !popover->isVisible())
        return std::nullopt;
    return popover->frameGeometry();
}
