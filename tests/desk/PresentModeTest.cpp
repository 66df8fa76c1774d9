#include "desk/PresentMode.h"

#include "desk/RunningProcesses.h"
#include "frame/Timers.h"

#include "support/QtPrinting.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

class Present : public ::testing::Test {
protected:
    void SetUp() override
    {
        mode.showCovers = [this] { ++coversShown; };
        mode.hideCovers = [this] { ++coversHidden; };
        mode.onChange = [this](bool on) { changes << on; };
        mode.sharing = [this] { return sharing; };
    }
    void tick() { timers.advance(PresentMode::kWatchMs); }

    ManualTimers timers;
    PresentMode mode{timers};
    bool sharing = false;
    int coversShown = 0;
    int coversHidden = 0;
    QList<bool> changes;
};

} // namespace

TEST_F(Present, ShowingAndHidingTwiceActsOnce)
{
    mode.toggle();
    mode.show(false);
    mode.show(true);
    EXPECT_TRUE(mode.on());
    EXPECT_FALSE(mode.autoOn());
    mode.toggle();
    mode.hide(false);
    EXPECT_FALSE(mode.on());
    EXPECT_EQ(changes, QList<bool>({true, false}));
    EXPECT_EQ(coversShown, 1);
    EXPECT_EQ(coversHidden, 1);
}

// Covers shown by hand stay until hidden by hand: no automatic tick, no
// stop of the watch takes them away, nor makes them automatic ones.
TEST_F(Present, TheAutomaticWatchNeverTakesOverCoversShownByHand)
{
    mode.toggle();
    mode.startAuto();
    sharing = true;
    tick();
    EXPECT_FALSE(mode.autoOn());
    sharing = false;
    tick();
    EXPECT_TRUE(mode.on());
    mode.stopAuto();
    EXPECT_TRUE(mode.on());
    EXPECT_EQ(changes, QList<bool>({true}));
}

TEST_F(Present, TheWatchCoversWhileSharingFromItsFirstTickThreeSecondsOn)
{
    sharing = true;
    mode.startAuto();
    mode.startAuto(); // no second watch
    timers.advance(PresentMode::kWatchMs - 1);
    EXPECT_FALSE(mode.on());
    timers.advance(1);
    EXPECT_TRUE(mode.on());
    EXPECT_TRUE(mode.autoOn());
    EXPECT_EQ(timers.pending(), QStringList({"presentWatch"}));

    // Hidden by hand meanwhile: back at the next tick.
    mode.toggle();
    EXPECT_FALSE(mode.on());
    tick();
    EXPECT_TRUE(mode.on());
    // Sharing ends: gone within one tick.
    sharing = false;
    tick();
    EXPECT_FALSE(mode.on());
    EXPECT_EQ(changes, QList<bool>({true, false, true, false}));

    // Stopping hides only what the watch showed, and ends the ticks.
    sharing = true;
    tick();
    mode.stopAuto();
    EXPECT_FALSE(mode.on());
    EXPECT_FALSE(mode.watching());
    tick();
    EXPECT_FALSE(mode.on());
}

TEST(PresentModeSharing, NamesCountExactlyCaseIncluded)
{
    EXPECT_TRUE(PresentMode::isSharing({"bash", "CptHost"}));
    EXPECT_FALSE(PresentMode::isSharing({"cpthost", "CptHostX", "bash"}));
    EXPECT_TRUE(PresentMode::isSharing({"x11vnc"}));
    EXPECT_TRUE(PresentMode::isSharing({"my-share"}, PresentMode::shareProcesses() + QStringList{"my-share"}));
}

// A sharing program (named by the user, so that no test beside this one
// runs one of the same name) is seen among the running processes, and the
// watch covers the desktop for as long as it runs.
TEST(PresentModeSharing, ARunningSharingProgramIsSeen)
{
    QTemporaryDir dir;
    const QString name = "share-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString program = dir.filePath(name);
    ASSERT_TRUE(QFile::copy("/bin/sleep", program));
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));

    ManualTimers timers;
    PresentMode mode{timers};
    mode.extraSharers = {name};
    mode.startAuto();
    timers.advance(PresentMode::kWatchMs);
    EXPECT_FALSE(mode.on());
    QProcess share;
    share.start(program, {"30"});
    ASSERT_TRUE(share.waitForStarted());
    EXPECT_TRUE(RunningProcesses::names().contains(name));
    EXPECT_EQ(RunningProcesses::path(int(share.processId())), program);
    timers.advance(PresentMode::kWatchMs);
    EXPECT_TRUE(mode.on());
    share.kill();
    share.waitForFinished();
    timers.advance(PresentMode::kWatchMs);
    EXPECT_FALSE(mode.on());
}

// The picture fills the screen without distortion, centred; the overflow on
// one axis is cut equally on both sides, never letterboxed.
TEST(PresentModeFill, FillsAndCropsCentred)
{
    struct Case {
        QSizeF screen, image;
        QRectF placed;
    };
    const Case cases[] = {
        {{1920, 1080}, {1920, 1080}, {0, 0, 1920, 1080}},
        {{1920, 1080}, {960, 540}, {0, 0, 1920, 1080}},
        {{1920, 1080}, {1000, 1000}, {0, -420, 1920, 1920}},
        {{1280, 800}, {3200, 1000}, {-640, 0, 2560, 800}},
        {{800, 1280}, {1920, 1080}, {-737.7777777777778, 0, 2275.5555555555557, 1280}},
        {{1280, 800}, {0, 0}, {0, 0, 1280, 800}},
    };
    for (const Case& c : cases) {
        const QRectF placed = PresentMode::fill(c.screen, c.image);
        EXPECT_NEAR(placed.x(), c.placed.x(), 1e-6);
        EXPECT_NEAR(placed.y(), c.placed.y(), 1e-6);
        EXPECT_NEAR(placed.width(), c.placed.width(), 1e-6);
        EXPECT_NEAR(placed.height(), c.placed.height(), 1e-6);
        EXPECT_TRUE(placed.contains(QRectF(QPointF(0, 0), c.screen)));
    }
}
