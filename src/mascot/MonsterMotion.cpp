/*
 * Plays the monster's animation forward one clock step at a time and turns events such as eating
 * or a burp into changes of one shared MonsterState. The event functions only set targets, timers,
 * deadlines and spring positions; tick() then plays them out. For the chewing, tickle, shake and
 * blink timers, 0 starts the effect and a negative value means idle. The order inside a tick
 * matters: effects set the mouth and the shake before the springs that follow them, and the tufts
 * come last because they react to that tick's shake, hop and lean.
 */
#include "mascot/MonsterMotion.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace MonsterMotion {

namespace {

constexpr double kPi = 3.14159265358979323846;

double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

// Keeps a spring sane after any input: a spring that blew up rests again.
void settle(MonsterState::Spring& s)
{
    if (!std::isfinite(s.x) || !std::isfinite(s.v))
        s = {};
}

} // namespace

Random systemRandom()
{
    return [] { return QRandomGenerator::global()->generateDouble(); };
}

double timeStep(double lastTime, double now)
{
    if (lastTime == 0 || !std::isfinite(lastTime) || !std::isfinite(now))
        return 0.05;
    // std::clamp lets NaN through, hence the test above. A clock that steps back gives 0.001 and a
    // two-second stall gives 0.05, so the step is never zero and tick() can divide by it.
    return std::clamp(now - lastTime, 0.001, 0.05);
}

TickResult tick(MonsterState& s, double now, const Pointer& pointer, const Random& randomIn)
{
    TickResult result;
    const Random random = randomIn ? randomIn : systemRandom();
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * std::clamp(random(), 0.0, 1.0); };

    // 1. Time.
    const double dt = timeStep(s.lastTime, now);
    // A broken clock reading leaves lastTime alone, and the rest of the tick runs on that stored
    // time, so the deadlines below still compare properly.
    if (std::isfinite(now))
        s.lastTime = now;
    now = s.lastTime;

    // 2. Breathing slows to half while asleep.
    s.phase = finiteOr(s.phase + dt * 2.1 * (1 - 0.5 * s.sleepLevel), 0);

    // 3. Chewing.
    double mouth = s.mouthTarget;
    if (s.chewTime >= 0) {
        s.chewTime += dt;
        if (s.chewTime <= 0.85)
            mouth = std::abs(std::sin(11 * s.chewTime)) * 0.32;
        else
            s.chewTime = -1;
    }
    // 4. Tickle (overrides chewing).
    if (s.tickleTime >= 0) {
        s.tickleTime += dt;
        const double t = s.tickleTime;
        if (t <= 1.8) {
            mouth = std::abs(std::sin(16 * t)) * 0.35 + 0.45;
            s.squishS.v += 0.9 * std::sin(30 * t);
        } else {
            s.tickleTime = -1;
            // Step 7 writes the shake only while a timer runs, so without this reset the head
            // would stay turned at its last angle.
            s.shake = 0;
        }
    }

    // 5. Springs.
    s.reachS.step(90, 12, now < s.reachUntil ? 1 : 0, dt);
    s.mouthS.step(320, 24, mouth, dt);
    s.squishS.step(170, 9, s.dragging ? -0.18 : 0, dt);

    // 6. Hops.
    double H = 0;
    if (s.hopsLeft > 0) {
        s.hopTime += dt;
        if (s.hopTime >= 0) {
            const double u = s.hopTime / 0.42;
            if (u < 1) {
                // A hop is half a sine wave over 0.42 s. With two hops left the peak is 0.24; the
                // last one reaches 0.14.
                H = std::sin(kPi * u) * (s.hopsLeft == 1 ? 0.14 : 0.24);
            } else {
                s.hopsLeft -= 1;
                s.hopTime = 0;
                s.squishS.v += 7;
            }
        }
    }
    // Needs the previous tick's height, so it must come before s.hop is overwritten. The tufts use
    // this speed in step 13.
    s.hopVel = (H - s.hop) / dt;
    s.hop = H;

    // 7. Head shake.
    if (s.shakeTime >= 0) {
        s.shakeTime += dt;
        const double t = s.shakeTime;
        if (t <= 0.75) {
            s.shake = (1 - t / 0.75) * std::sin(15 * t) * 0.3;
        } else {
            s.shakeTime = -1;
            s.shake = 0;
        }
    }
    if (s.tickleTime >= 0) {
        const double t = s.tickleTime;
        s.shake = (1 - t / 1.8) * std::sin(22 * t) * 0.12;
    }

    // 8. Blinking.
    if (s.blinkTime >= 0) {
        s.blinkTime += dt;
        const double u = s.blinkTime / 0.17;
        if (u < 1) {
            s.blink = std::min(1.3 * std::sin(kPi * u), 1.0);
        } else {
            s.blinkTime = -1;
            s.blink = 0;
        }
    }
    s.nextBlink -= dt;
    if (s.blinkTime < 0 && s.nextBlink <= 0) {
        s.blinkTime = 0;
        s.nextBlink = random() < 0.2 ? 0.3 : uniform(2.2, 6.5);
    }

    // 9. The pointer. A reading that makes no sense counts as no window.
    const bool pointerSane = pointer.hasWindow && std::isfinite(pointer.position.x())
        && std::isfinite(pointer.position.y()) && std::isfinite(pointer.frame.x()) && std::isfinite(pointer.frame.y())
        && std::isfinite(pointer.frame.width()) && std::isfinite(pointer.frame.height());
    if (pointerSane) {
        const QPointF P = pointer.position;
        const QPointF C = pointer.frame.center();
        // Up is positive, as the gaze and the glances count it; screen y grows downward.
        const QPointF D(P.x() - C.x(), C.y() - P.y());
        const double dist = std::hypot(D.x(), D.y());

        // Rubbing.
        if (pointer.frame.contains(P) && !pointer.buttonDown && !s.asleep)
            s.rubDistance += finiteOr(std::hypot(P.x() - s.lastRub.x(), P.y() - s.lastRub.y()), 0);
        // Updated even when the movement does not count, so coming back into the frame adds one
        // step and not the whole way travelled outside.
        s.lastRub = P;
        // The sum leaks 1.2 of itself per second, so at a steady speed it levels off near speed /
        // 1.2. Getting past 900 therefore takes roughly 1100 points a second.
        s.rubDistance *= std::max(1 - 1.2 * dt, 0.0);
        if (s.rubDistance > 900 && s.tickleTime < 0) {
            s.rubDistance = 0;
            s.tickleTime = 0;
            result.tickled = true;
        }

        // Gaze: fully toward the pointer from 150 points away.
        const double scale = std::max(dist, 150.0);
        QPointF G(finiteOr(D.x() / scale, 0), finiteOr(D.y() / scale, 0));

        // Idleness.
        const double moved = std::hypot(P.x() - s.lastMouse.x(), P.y() - s.lastMouse.y());
        // lastMouse follows only after a shift of more than 2 points, so a slow drift adds up
        // until it counts as movement. The negated test makes a NaN distance count as rest.
        if (!(moved > 2)) {
            s.idleTime += dt;
            if (s.idleTime > 90)
                s.asleep = true;
            if (s.idleTime > 5 && !s.asleep) {
                s.glanceTimer -= dt;
                if (s.glanceTimer <= 0) {
                    s.glanceTimer = uniform(1.5, 4);
                    s.glance = random() < 0.3 ? QPointF(0, 0) : QPointF(uniform(-0.8, 0.8), uniform(-0.3, 0.5));
                }
                G = s.glance;
            }
        } else {
            s.idleTime = 0;
            s.lastMouse = P;
            if (s.asleep && dist < 280)
                s.asleep = false;
        }

        s.lookX.step(110, 17, G.x() * (1 - s.sleepLevel), dt);
        s.lookY.step(110, 17, G.y() * (1 - s.sleepLevel), dt);
        const double nearTarget = (dist < 170 && !s.asleep) ? 1 : 0;
        s.nearLevel += (nearTarget - s.nearLevel) * std::min(8 * dt, 1.0);
    }

    // 10. Sleep.
    s.sleepLevel += ((s.asleep ? 1 : 0) - s.sleepLevel) * std::min(1.8 * dt, 1.0);

    // 11. Brows.
    const bool mood = now < s.moodUntil;
    s.browTilt.step(130, 14, mood ? s.moodTilt : 0.14 * s.sleepLevel, dt);
    s.browLift.step(130, 14,
                    (mood ? s.moodLift : 0) + 0.07 * std::clamp(s.mouthS.x, 0.0, 1.0) + 0.03 * s.nearLevel
                        - 0.05 * s.sleepLevel,
                    dt);

    // 12. Lean while dragged.
    s.leanS.step(140, 8, s.dragging ? std::clamp(-s.dragVelX / 1400, -0.4, 0.4) : 0, dt);
    // The speed fades by itself, to 60 % in a 0.05 s tick, so the lean straightens unless new drag
    // values keep arriving.
    s.dragVelX = finiteOr(s.dragVelX, 0) * std::max(1 - 8 * dt, 0.0);

    // 13. Tufts.
    s.tuftS.step(70, 5, 0.8 * s.shake - 0.12 * s.hopVel - 1.3 * s.leanS.x, dt);

    for (auto* spring : {&s.mouthS, &s.squishS, &s.lookX, &s.lookY, &s.leanS, &s.tuftS, &s.reachS, &s.browTilt, &s.browLift})
        settle(*spring);
    return result;
}

void happyHop(MonsterState& s)
{
    s.hopsLeft = 2;
    // The negative start holds the first hop back by 0.1 s. A call in the middle of a hop starts
    // the pair over.
    s.hopTime = -0.1;
    s.squishS.x = 0.6;
}

void react(MonsterState& s, MonsterState::Reaction reaction, double now)
{
    switch (reaction) {
    case MonsterState::Reaction::Happy:
        happyHop(s);
        break;
    case MonsterState::Reaction::Yuck:
        s.shakeTime = 0;
        s.moodTilt = -0.42;
        s.moodLift = -0.03;
        s.moodUntil = now + 1.5;
        break;
    case MonsterState::Reaction::Burp:
        // The mouth opens later (burpOpen), from the owner's timer.
        break;
    }
}

void burpOpen(MonsterState& s, double now)
{
    // Nothing in tick() lowers this target again: the mouth stays open until setMouth(false) or
    // gulp().
    s.mouthTarget = 1;
    s.moodTilt = 0.05;
    s.moodLift = 0.1;
    s.moodUntil = now + 1.4;
    s.squishS.x = -0.7;
}

void show(MonsterState& s, MonsterState::Mood mood, double seconds, double now)
{
    switch (mood) {
    case MonsterState::Mood::Sad:
        s.moodTilt = 0.4;
        s.moodLift = 0.02;
        break;
    case MonsterState::Mood::Grumpy:
        s.moodTilt = -0.42;
        s.moodLift = -0.03;
        break;
    case MonsterState::Mood::Surprised:
        s.moodTilt = 0.05;
        s.moodLift = 0.1;
        break;
    }
    // A duration that is not finite gives a deadline of now, and as tick() tests now < moodUntil,
    // the mood has already ended.
    s.moodUntil = now + finiteOr(seconds, 0);
}

void gulp(MonsterState& s)
{
    s.squishS = {1, 0};
    s.mouthTarget = 0;
    s.chewTime = 0;
    s.asleep = false;
    s.idleTime = 0;
}

void wake(MonsterState& s)
{
    s.asleep = false;
    // Without this, a monster idle for over 90 s would fall asleep again on the next tick in which
    // the pointer rests.
    s.idleTime = 0;
}

void reach(MonsterState& s, double seconds, double now)
{
    wake(s);
    s.reachUntil = now + finiteOr(seconds, 0);
}

void setMouth(MonsterState& s, bool open)
{
    s.mouthTarget = open ? 1 : 0;
}

} // namespace MonsterMotion
