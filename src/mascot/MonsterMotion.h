#pragma once

#include "mascot/MonsterState.h"

#include <QRectF>

#include <functional>

// The 60 Hz animation step and the operations callers ask of the monster,
// as pure functions of the state, the clock and one pointer sample, so that
// tests drive them without a timer.
namespace MonsterMotion {

// One reading of the pointer per tick, in screen coordinates.
struct Pointer {
    bool hasWindow = false; // without a window the pointer is not read
    QRectF frame;           // the window's frame
    QPointF position;
    bool buttonDown = false;
};

struct TickResult {
    bool tickled = false; // rubbing started a tickle: call onTickle
};

// Uniform numbers in [0, 1); the tick draws blink and glance times from it.
using Random = std::function<double()>;
Random systemRandom();

// The time step of a tick at `now`: the gap since the last tick, kept within
// 0.001..0.05 s; 0.05 for the first tick (lastTime 0) and for a clock that
// makes no sense.
double timeStep(double lastTime, double now);

TickResult tick(MonsterState& s, double now, const Pointer& pointer, const Random& random);

void react(MonsterState& s, MonsterState::Reaction reaction, double now);
// The part of a burp that comes 0.9 s after asking: the mouth opens.
void burpOpen(MonsterState& s, double now);
void show(MonsterState& s, MonsterState::Mood mood, double seconds, double now);
void gulp(MonsterState& s);
void wake(MonsterState& s);
void reach(MonsterState& s, double seconds, double now);
void setMouth(MonsterState& s, bool open);
void happyHop(MonsterState& s);

} // namespace MonsterMotion
