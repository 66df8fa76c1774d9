// The scripted pointer: glides on the fake pointer, clicks that belong to a
// run and a step, and what an abandoned or overtaken move leaves undone.
#include "support/WidgetTestMain.h"
#include "base/Features.h"

#include "convert/views/ClickRipple.h"
#include "frame/Sounds.h"
#include "frame/Timers.h"
#include "frame/views/FrameParts.h"
#include "mascot/views/Bubble.h"
#include "onboarding/views/CursorGlide.h"
#include "platform/Defaults.h"

#include "support/FakeDesktop.h"
#include "support/FakeOpener.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"

namespace {

class Glide : public ::testing::Test {
protected:
    void SetUp() override
    {
        sounds = std::make_unique<Sounds>(Defaults::standard());
        sounds->onPlay = [this](const QString& file) { played << QFileInfo(file).baseName(); };
        parts = std::make_unique<FrameParts>(FrameParts::Given{std::make_shared<FakePrompter>(),
                                                               std::make_shared<FakeOpener>(), timers, fakes.desktop(), {}, {},
                                                               &Defaults::standard(), Features::ai},
                                             *sounds, bubble);
        glide = std::make_unique<CursorGlide>(*parts, run, ripple);
        glide->clock = [this] { return timers->now(); };
        run = {1, 3, true};
        fakes.pointerControl->at = {100, 100};
    }

    TestHome home;
    FakeDesktop fakes;
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    Bubble bubble;
    std::unique_ptr<Sounds> sounds;
    std::unique_ptr<FrameParts> parts;
    ClickRipple ripple;
    TourRun run;
    std::unique_ptr<CursorGlide> glide;
    QStringList played;
};

TEST_F(Glide, ArrivesExactlyOnTargetAndCallsDoneOnce)
{
    int done = 0;
    glide->glideCurved({300, 100}, 1.0, [&] { ++done; });
    timers->advance(496); // the middle of the way: bowed 36 px upwards
    EXPECT_NEAR(fakes.pointerControl->at.x(), 200, 3);
    EXPECT_NEAR(fakes.pointerControl->at.y(), 64, 2);
    EXPECT_EQ(done, 0);
    timers->advance(600);
    EXPECT_EQ(fakes.pointerControl->at, QPoint(300, 100));
    EXPECT_EQ(done, 1);
    timers->advance(1000);
    EXPECT_EQ(done, 1);

    // Below 0.05 s a glide lasts 0.05 s: a few ticks.
    glide->glideCurved({0, 0}, 0, [&] { ++done; });
    timers->advance(2 * CursorGlide::kTickMs);
    EXPECT_EQ(done, 1);
    timers->advance(2 * CursorGlide::kTickMs);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(fakes.pointerControl->at, QPoint(0, 0));
}

TEST_F(Glide, WhereThePointerCannotMoveAPaintedOneShowsTheWay)
{
    fakes.pointerControl->isAvailable = false;
    glide->glideCurved({300, 200}, 0.2);
    timers->advance(300);
    EXPECT_TRUE(fakes.pointerControl->moves.isEmpty());
    ASSERT_NE(glide->paintedPointer(), nullptr);
    EXPECT_TRUE(glide->paintedPointer()->isVisible());
    EXPECT_EQ(glide->paintedPointer()->pos(), QPoint(300, 200));
    // The next glide starts where the painted one is.
    glide->glideCurved({500, 200}, 0.2);
    timers->advance(CursorGlide::kTickMs);
    EXPECT_NEAR(glide->paintedPointer()->x(), 300, 5);
    glide->hidePaintedPointer();
    EXPECT_FALSE(glide->paintedPointer()->isVisible());
}

TEST_F(Glide, ANewRunOrTheEndStopsAGlideWhereItIsWithoutCompleting)
{
    for (const bool restart : {true, false}) {
        run = {run.token, 3, true};
        fakes.pointerControl->at = {0, 0};
        int done = 0;
        glide->glideCurved({1000, 0}, 1.0, [&] { ++done; });
        timers->advance(300);
        if (restart)
            ++run.token;
        else
            run.active = false;
        const QPoint stopped = fakes.pointerControl->at;
        timers->advance(2000);
        EXPECT_EQ(fakes.pointerControl->at, stopped);
        EXPECT_LT(stopped.x(), 1000);
        EXPECT_EQ(done, 0);
    }
}

TEST_F(Glide, AClickRipplesTicksAndActsOnlyWhileItsStepIsCurrent)
{
    int acted = 0;
    const int ripples = ripple.generation();
    glide->cursorClick(QPointF(250, 250), 0.85, 3, [&] { ++acted; });
    timers->advance(870);
    EXPECT_EQ(ripple.generation(), ripples + 1);
    EXPECT_EQ(played, QStringList({"tink"}));
    EXPECT_EQ(acted, 0); // the action follows 0.15 s after the ripple
    timers->advance(CursorGlide::kClickDelayMs);
    EXPECT_EQ(acted, 1);

    // The step moved on during the glide: the glide still arrives, nothing else.
    played.clear();
    glide->cursorClick(QPointF(400, 250), 0.85, 3, [&] { ++acted; });
    timers->advance(300);
    run.step = 4;
    timers->advance(1000);
    EXPECT_EQ(fakes.pointerControl->at, QPoint(400, 250));
    EXPECT_EQ(ripple.generation(), ripples + 1);
    EXPECT_TRUE(played.isEmpty());
    EXPECT_EQ(acted, 1);

    // The step moved on while the click waited its 0.15 s.
    run.step = 3;
    glide->cursorClick(QPointF(250, 250), 0.1, 3, [&] { ++acted; });
    timers->advance(120);
    run.step = 4;
    timers->advance(500);
    EXPECT_EQ(acted, 1);

    // Without a point nothing moves and nothing runs.
    run.step = 3;
    fakes.pointerControl->moves.clear();
    glide->cursorClick(std::nullopt, 0.5, 3, [&] { ++acted; });
    timers->advance(1000);
    EXPECT_TRUE(fakes.pointerControl->moves.isEmpty());
    EXPECT_EQ(acted, 1);
    // The hub is closed (it was never made here).
    EXPECT_FALSE(glide->panelFrame());
}

} // namespace

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
