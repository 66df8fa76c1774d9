#include "onboarding/GlidePath.h"
#include "onboarding/TourScript.h"
#include "platform/Defaults.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TourScript, CountersAndLengthFollowTheAISwitch)
{
    QStringList without;
    QStringList with;
    for (int step = 0; step <= TourScript::kLastStep; ++step) {
        if (!TourScript::skipped(step, false))
            without << TourScript::counter(step, false);
        with << TourScript::counter(step, true);
    }
    EXPECT_EQ(without, QStringList({"1/7", "2/7", "3/7", "4/7", "5/7", "6/7", "7/7"}));
    EXPECT_EQ(with.first(), "1/9");
    EXPECT_EQ(with.last(), "9/9");
    EXPECT_EQ(TourScript::shown(4, false), 6);
    EXPECT_EQ(TourScript::shown(4, true), 4);
    EXPECT_DOUBLE_EQ(TourScript::length(false), 40.0);
    EXPECT_DOUBLE_EQ(TourScript::length(true), 53.0);
}

TEST(TourScript, TheFirstBubbleNamesTheMonsterAfterItsCounter)
{
    TestHome home;
    raw(Defaults::standard()).set("dil", "en");
    EXPECT_EQ(TourScript::bubble(0, "Nomlet", false),
              "1/7  Hi! I'm Nomlet. Sit back and leave the mouse to me; I'll show you everything. (Esc to skip)");
    EXPECT_TRUE(TourScript::bubble(8, "Nomlet", true).startsWith("9/9  That's it!"));
}

// The monster's own menu, opened where the tour clicked it, never covers the
// bubble that speaks of it: at 1366 × 768 with the monster in its corner it
// goes beside the bubble; where the corner round the point is free, there.
TEST(TourScript, TheMenuOpensClearOfTheBubble)
{
    const QRect screen(0, 0, 1366, 768);
    const QSize menu(253, 181);
    const QRect bubble(1020, 476, 346, 90);
    const QPoint cornered = TourScript::menuPlace({1240, 670}, menu, bubble, screen);
    EXPECT_TRUE(screen.contains(QRect(cornered, menu)));
    EXPECT_FALSE(QRect(cornered, menu).intersects(bubble));
    EXPECT_EQ(cornered, QPoint(1020 - 6 - 253, 670 - 181 / 2));

    EXPECT_EQ(TourScript::menuPlace({300, 200}, menu, QRect(200, 60, 300, 90), screen), QPoint(300, 200));
    // Near the bottom, up from the point, as a menu opens there.
    EXPECT_EQ(TourScript::menuPlace({700, 700}, menu, QRect(500, 300, 300, 90), screen), QPoint(700, 519));
}

TEST(GlidePath, BowsLeftOfTheWayByAtMostSeventyPixelsAndEndsOnTarget)
{
    const struct {
        QPointF to;
        double bulge;
    } cases[] = {{{200, 0}, 36}, {{1000, 0}, 70}, {{0, 0}, 0.18}};
    for (const auto& c : cases) {
        const QPointF from(400, 300);
        const GlidePath path = GlidePath::between(from, from + c.to);
        EXPECT_NEAR(path.bulge, c.bulge, 1e-9);
        EXPECT_EQ(path.at(0), from);
        EXPECT_EQ(path.at(1), from + c.to);
    }
    // Moving right, the middle of the way is above the line (y grows downwards).
    const GlidePath right = GlidePath::between({0, 100}, {200, 100});
    EXPECT_NEAR(right.at(0.5).x(), 100, 1e-9);
    EXPECT_NEAR(right.at(0.5).y(), 100 - 36, 1e-9);
    // Moving down, it bows to the traveller's left: to the right of the screen.
    const GlidePath down = GlidePath::between({0, 0}, {0, 200});
    EXPECT_NEAR(down.at(0.5).x(), 36, 1e-9);
}

TEST(GlidePath, ShortDurationsCountAsOneTwentiethOfASecond)
{
    EXPECT_DOUBLE_EQ(GlidePath::progress(0.025, 0), 0.5);
    EXPECT_DOUBLE_EQ(GlidePath::progress(0.025, 0.01), 0.5);
    EXPECT_DOUBLE_EQ(GlidePath::progress(0.5, 1), 0.5);
    EXPECT_DOUBLE_EQ(GlidePath::progress(3, 1), 1.0);
}

} // namespace
