#pragma once

#include "frame/views/Takes.h"
#include "onboarding/TourRun.h"

#include <QObject>
#include <QPointF>
#include <QRect>

#include <functional>
#include <optional>

class ClickRipple;
class PointerControl;
class QWidget;

// The scripted pointer of the guided tour: glides the real pointer along a
// gently bowed path and "clicks" by showing a ripple, playing a tick and
// calling the click's action; no input event is ever made. Each move
// belongs to the run that started it and stops by itself once that run is
// skipped or restarted.
class CursorGlide : public QObject, private Takes<Basics, Stage, HubPages> {
    Q_OBJECT
public:
    using Parts = Takes;
    CursorGlide(Parts parts, TourRun& run, ClickRipple& ripple, QObject* parent = nullptr);
    ~CursorGlide() override;

    // Glides from where the pointer is to `to` over `duration` seconds;
    // `done` runs once on arrival, never when the run ended meanwhile.
    void glideCurved(QPointF to, double duration, std::function<void()> done = {});
    // Glides to `at` and clicks there, unless the run or its `step` moved on
    // meanwhile; the action follows the ripple 0.15 s later, checked again.
    // Without a point nothing happens at all.
    void cursorClick(std::optional<QPointF> at, double duration, int step, std::function<void()> action);
    // The hub window's frame while it is shown.
    std::optional<QRect> panelFrame() const;
    // Where the pointer cannot be moved, a painted one shows the way; it
    // stays where it arrived until the show ends.
    QWidget* paintedPointer() const;
    void hidePaintedPointer();

    // Milliseconds of a monotonic clock; unset: the process's.
    std::function<qint64()> clock;

    static constexpr int kTickMs = 16;
    static constexpr int kClickDelayMs = 150;

private:
    class Arrow;
    qint64 nowMs() const;
    void pointTo(QPointF at);

    TourRun& m_run;
    ClickRipple& m_ripple;
    Arrow* m_arrow = nullptr;
};
