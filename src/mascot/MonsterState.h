#pragma once

#include <QPointF>

// The monster's animation state: damped springs, one-shot timers and the
// pointer bookkeeping. The tick (MonsterMotion) advances it; the scene
// (MonsterScene::applyPose) shows it. Times are seconds of a monotonic clock.
struct MonsterState {
    struct Spring {
        double x = 0;
        double v = 0;
        // Velocity first; the new velocity moves the position.
        void step(double stiffness, double damping, double target, double dt)
        {
            v += (stiffness * (target - x) - damping * v) * dt;
            x += v * dt;
        }
    };

    enum class Reaction { Happy, Yuck, Burp };
    enum class Mood { Sad, Grumpy, Surprised };

    double lastTime = 0;
    double phase = 0;
    double mouthTarget = 0;
    Spring mouthS, squishS, lookX, lookY, leanS, tuftS, reachS, browTilt, browLift;
    double reachUntil = 0;
    double moodTilt = 0;
    double moodLift = 0;
    double moodUntil = 0;
    double blink = 0;
    double blinkTime = -1;
    double nextBlink = 2;
    double hop = 0;
    double hopVel = 0;
    double hopTime = 0;
    int hopsLeft = 0;
    double shake = 0;
    double shakeTime = -1;
    double chewTime = -1;
    double tickleTime = -1;
    double rubDistance = 0;
    QPointF lastRub;
    bool asleep = false;
    double sleepLevel = 0;
    double nearLevel = 0;
    double idleTime = 0;
    QPointF lastMouse;
    QPointF glance;
    double glanceTimer = 0;

    // Set by the input handling (dragging the window).
    bool dragging = false;
    double dragVelX = 0;
};
