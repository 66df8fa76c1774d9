/*
 * Drives the monster's motion with chosen times, pointers and a fixed random source, so that each
 * run gives the same result. Clock holds one state and its time and ticks it in small steps;
 * reactions, moods and gulps are put into the state between runs and played out by the ticks that
 * follow. They must be stamped with the clock's current time. The first tick of a new state is a
 * clamped long step, which the tests run off first or allow for. The last test sends bad input
 * through a whole scene instead, to see what reaches the nodes.
 */
#include "mascot/MonsterMotion.h"
#include "mascot/MonsterScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using MonsterMotion::Pointer;

namespace {

// A steady 0.5 keeps blinks on the long wait; the blink test passes 0.1 instead to get the quick
// second blink.
const MonsterMotion::Random half = [] { return 0.5; };

// Drives the tick with a fixed step, as a 100 Hz clock would.
struct Clock {
    MonsterState s;
    double now = 1000;
    int tickles = 0;
    void run(double seconds, const Pointer& p = Pointer(), double dt = 0.01, const MonsterMotion::Random& r = half)
    {
        // Rounded, because a quotient such as 0.29 / 0.01 can fall just below the whole number and
        // cutting it off would lose a tick.
        const int n = int(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) {
            // Time moves before the tick, so between runs now is the moment of the last tick.
            now += dt;
            tickles += MonsterMotion::tick(s, now, p, r).tickled ? 1 : 0;
        }
    }
};

Pointer at(double x, double y, bool button = false)
{
    Pointer p;
    p.hasWindow = true;
    p.frame = QRectF(0, 0, 204, 204);
    p.position = QPointF(x, y);
    p.buttonDown = button;
    return p;
}

bool finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

TEST(MonsterMotion, SpringMovesVelocityFirst)
{
    struct Case {
        double k, d, target, dt, x0, v0, x, v;
    };
    // The new velocity already moves the position. In the third case v = 7 - 9 * 7 * 0.01 = 6.37
    // and x = 6.37 * 0.01 = 0.0637; with the old velocity x would be 0.07.
    for (const Case& c : {Case{100, 10, 1, 0.1, 0, 0, 1.0, 10}, Case{320, 24, 0, 0.05, 1, 0, 0.2, -16},
                          Case{170, 9, 0, 0.01, 0, 7, 0.0637, 6.37}}) {
        MonsterState::Spring s{c.x0, c.v0};
        s.step(c.k, c.d, c.target, c.dt);
        EXPECT_NEAR(s.v, c.v, 1e-9);
        EXPECT_NEAR(s.x, c.x, 1e-9);
    }
}

TEST(MonsterMotion, TimeStepIsClamped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double last, now, dt;
    };
    // Steps stay within 0.001 and 0.05 seconds. A clock that stands still or runs backwards gives
    // the smallest step, an hour's pause the largest, and a time that is not a number also gives
    // 0.05.
    for (const Case& c : {Case{0, 5, 0.05}, Case{10, 10.016, 0.016}, Case{10, 10.0001, 0.001}, Case{10, 5, 0.001},
                          Case{10, 10, 0.001}, Case{10, 3610, 0.05}, Case{10, nan, 0.05}, Case{nan, 10, 0.05}}) {
        EXPECT_NEAR(MonsterMotion::timeStep(c.last, c.now), c.dt, 1e-9) << c.last << " → " << c.now;
    }
}

TEST(MonsterMotion, HappyReactionHopsTwiceAfterATenthOfASecond)
{
    Clock c;
    c.run(0.5); // settle the first long step
    MonsterMotion::react(c.s, MonsterState::Reaction::Happy, c.now);
    const double start = c.now;
    double firstLift = -1, landing = -1, secondEnd = -1, peak1 = 0, peak2 = 0;
    double kick = 0;
    for (int i = 0; i < 150; ++i) {
        // Hops left and squash velocity are read before the tick, so the landing shows as a change
        // across this one tick.
        const int before = c.s.hopsLeft;
        const double v = c.s.squishS.v;
        c.run(0.01);
        const double t = c.now - start;
        if (c.s.hop > 0 && firstLift < 0)
            firstLift = t;
        if (c.s.hopsLeft == 2)
            peak1 = std::max(peak1, c.s.hop);
        if (c.s.hopsLeft == 1)
            peak2 = std::max(peak2, c.s.hop);
        if (before == 2 && c.s.hopsLeft == 1) {
            landing = t;
            kick = c.s.squishS.v - v;
        }
        if (before == 1 && c.s.hopsLeft == 0)
            secondEnd = t;
    }
    EXPECT_NEAR(firstLift, 0.11, 0.011);
    EXPECT_NEAR(landing, 0.1 + 0.42, 0.011);
    EXPECT_NEAR(secondEnd, 0.1 + 0.84, 0.021);
    EXPECT_NEAR(peak1, 0.24, 0.002);
    EXPECT_NEAR(peak2, 0.14, 0.002);
    // The spring also pulls during the landing tick, so the measured change is not exactly 7.
    EXPECT_GT(kick, 6); // the landing adds 7 to the squash velocity
    EXPECT_EQ(c.s.hop, 0);
}

TEST(MonsterMotion, FirstBlinkAfterTwoSecondsAndQuickDoubleBlinks)
{
    Clock c;
    double started = -1;
    const double t0 = c.now;
    for (int i = 0; i < 300 && started < 0; ++i) {
        c.run(0.01);
        if (c.s.blinkTime >= 0)
            started = c.now - t0;
    }
    // The very first tick counts 0.05 s.
    EXPECT_NEAR(started + 0.04, 2.0, 0.011);
    EXPECT_GE(c.s.nextBlink, 2.2);

    MonsterState s;
    s.nextBlink = 0;
    MonsterMotion::tick(s, 10, Pointer(), [] { return 0.1; });
    EXPECT_DOUBLE_EQ(s.nextBlink, 0.3);
    // A blink closes the eye fully at its middle and lasts 0.17 s.
    double most = 0;
    Clock b;
    b.s = s;
    // Must equal the time of the tick above; otherwise the first step would be clamped and the 17
    // ticks would not add up to 0.17 seconds.
    b.now = 10;
    for (int i = 0; i < 17; ++i) {
        b.run(0.01);
        most = std::max(most, b.s.blink);
    }
    EXPECT_DOUBLE_EQ(most, 1.0);
    b.run(0.02);
    EXPECT_EQ(b.s.blink, 0);
}

TEST(MonsterMotion, SleepsAfterNinetyStillSecondsAndWakesOnlyNearby)
{
    Clock c;
    const Pointer far = at(5000, 5000);
    c.run(0.05, far);
    // At most 0.09 + 89.5 = 89.59 seconds have been counted here, just short of ninety; the next
    // second passes the limit.
    c.run(89.5, far, 0.05);
    EXPECT_FALSE(c.s.asleep);
    c.run(1, far, 0.05);
    EXPECT_TRUE(c.s.asleep);
    c.run(3, far, 0.05);
    EXPECT_GT(c.s.sleepLevel, 0.9);

    // Moving far away does not wake it; moving within 280 points of the centre does.
    c.run(0.05, at(6000, 6000), 0.05);
    EXPECT_TRUE(c.s.asleep);
    EXPECT_EQ(c.s.idleTime, 0);
    c.run(0.05, at(102 + 279, 102), 0.05);
    EXPECT_FALSE(c.s.asleep);

    // A window-less monster counts no idleness.
    Clock hidden;
    hidden.run(100, Pointer(), 0.05);
    EXPECT_FALSE(hidden.s.asleep);
}

TEST(MonsterMotion, RubbingStartsOneTickle)
{
    Clock c;
    c.run(0.1, at(100, 100));
    // Rub back and forth 60 points a tick at 60 Hz.
    for (int i = 0; i < 90; ++i)
        c.run(1.0 / 60, at(i % 2 ? 70 : 130, 100), 1.0 / 60);
    // The strokes add up to 30 + 89 * 60 = 5370 points in 1.5 seconds, and still only one tickle
    // is reported.
    EXPECT_EQ(c.tickles, 1);
    EXPECT_GE(c.s.tickleTime, 0);
    EXPECT_GT(c.s.mouthS.x, 0.2); // giggling

    // With the button held, rubbing does not count.
    Clock d;
    d.run(0.1, at(100, 100, true));
    for (int i = 0; i < 120; ++i)
        d.run(1.0 / 60, at(i % 2 ? 70 : 130, 100, true), 1.0 / 60);
    EXPECT_EQ(d.tickles, 0);

    // Asleep, the stroke is not counted (though moving close wakes it).
    Clock e;
    e.run(0.1, at(130, 100));
    e.s.asleep = true;
    e.s.rubDistance = 0;
    e.run(1.0 / 60, at(70, 100), 1.0 / 60);
    EXPECT_EQ(e.s.rubDistance, 0);
    EXPECT_FALSE(e.s.asleep);
}

TEST(MonsterMotion, MoodsEndByThemselvesAndGulpChews)
{
    Clock c;
    MonsterMotion::show(c.s, MonsterState::Mood::Sad, 1, c.now);
    c.run(0.6);
    EXPECT_NEAR(c.s.browTilt.x, 0.4, 0.05);
    MonsterMotion::show(c.s, MonsterState::Mood::Grumpy, 1, c.now);
    c.run(0.6);
    EXPECT_NEAR(c.s.browTilt.x, -0.42, 0.05);
    // Grumpy was shown for 1 second, so it ended 1.1 seconds before this run does and the brow has
    // had time to settle back.
    c.run(1.5);
    EXPECT_NEAR(c.s.browTilt.x, 0, 0.05);

    MonsterMotion::gulp(c.s);
    EXPECT_DOUBLE_EQ(c.s.squishS.x, 1);
    double widest = 0;
    for (int i = 0; i < 80; ++i) {
        c.run(0.01);
        widest = std::max(widest, c.s.mouthS.x);
    }
    EXPECT_GT(widest, 0.15);
    EXPECT_LT(widest, 0.45);
    c.run(0.1);
    // The chew is over 0.9 seconds after the gulp; -1 means that none is running.
    EXPECT_EQ(c.s.chewTime, -1);
}

TEST(MonsterMotion, BadInputKeepsASanePose)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    MonsterScene m;
    m.applySkin(QColor(), QColor(QStringLiteral("#zzzzzz")));
    double now = 50;
    const Pointer inputs[] = {at(1e300, -1e300), at(nan, 3), at(inf, inf), at(-1e9, 1e9, true), at(100, 100)};
    for (const Pointer& p : inputs) {
        // Each pointer meets normal steps, a clock set back, a standing clock and a huge jump,
        // then the two times that are not finite.
        for (double step : {1.0 / 60, -10.0, 0.0, 1e7, 1.0 / 60}) {
            now += step;
            m.tick(now, p);
        }
        m.tick(nan, p);
        m.tick(inf, p);
    }
    MonsterMotion::reach(m.state(), nan, now);
    MonsterMotion::show(m.state(), MonsterState::Mood::Surprised, inf, now);
    m.tick(now + 0.01, at(100, 100));
    bool sane = true;
    m.scene().root()->visit([&](scene::Node& n) {
        sane = sane && finite(n.position) && finite(n.scale) && finite(n.eulerAngles()) && std::isfinite(n.opacity);
    });
    EXPECT_TRUE(sane);
    // A bad time kept here would reach the step of the next tick.
    EXPECT_TRUE(std::isfinite(m.state().lastTime));
    // Finite is not enough: the rig must also still be about its normal size.
    EXPECT_NEAR(m.nodes().rig->scale.x, 1, 0.3);
}
