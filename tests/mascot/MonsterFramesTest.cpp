// The pure tick and the decision to draw: the monster's window asks for a
// frame only when the picture would change.
#include "mascot/MonsterScene.h"
#include "scene/FrameGate.h"

#include <gtest/gtest.h>

namespace {

class Frames : public ::testing::Test {
protected:
    Frames()
    {
        pointer.hasWindow = true;
        pointer.frame = QRectF(300, 300, 204, 204);
        pointer.position = QPointF(1200, 100); // far away, and still
    }

    // One 60 Hz tick; true when it asks for a frame (which is then drawn).
    bool tick()
    {
        monster.tick(now += 1.0 / 60, pointer, [] { return 0.5; });
        const scene::DrawList list = scene::DrawList::build(monster.scene(), 1, false);
        if (!gate.needsFrame(list, monster.scene().background, size))
            return false;
        gate.drawn(list, monster.scene().background, size);
        return true;
    }
    int framesIn(double seconds)
    {
        int frames = 0;
        for (int i = 0; i < int(seconds * 60); ++i)
            frames += tick() ? 1 : 0;
        return frames;
    }

    MonsterScene monster;
    scene::FrameGate gate;
    MonsterMotion::Pointer pointer;
    const QSize size{204, 204};
    double now = 100;
};

} // namespace

TEST_F(Frames, AStillPoseAsksForNothing)
{
    EXPECT_TRUE(tick()); // the first frame
    framesIn(2);         // the gaze settles on the far pointer
    tick();
    gate.drawn(scene::DrawList::build(monster.scene(), 1, false), monster.scene().background, size);
    monster.applyPose();
    EXPECT_FALSE(gate.needsFrame(scene::DrawList::build(monster.scene(), 1, false), monster.scene().background, size));
    // A tick at the same moment moves nothing that shows.
    monster.tick(now, pointer, [] { return 0.5; });
    EXPECT_FALSE(gate.needsFrame(scene::DrawList::build(monster.scene(), 1, false), monster.scene().background, size));
}

TEST_F(Frames, IdleBreathingAsksOnlyNowAndThenInputAndReactionsEveryTick)
{
    framesIn(8); // settled: the first glance is over
    // Breathing and swaying, no input: a frame every few ticks, not every one.
    const int idle = framesIn(3);
    EXPECT_GT(idle, 3);
    EXPECT_LT(idle, 3 * 60 / 3);

    // The pointer comes close: the eyes follow it, frame after frame.
    pointer.position = QPointF(450, 380);
    const int looking = framesIn(0.25);
    EXPECT_GE(looking, 10);

    framesIn(3);
    // A happy hop: every tick of it shows.
    MonsterMotion::react(monster.state(), MonsterState::Reaction::Happy, now);
    tick(); // the hop starts after 0.1 s
    framesIn(0.1);
    EXPECT_GE(framesIn(0.5), 28);
}
