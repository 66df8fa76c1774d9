// The real MonsterView in a translucent window on the X display.
#include "support/WidgetTestMain.h"
#include "mascot/views/MonsterView.h"
#include "support/FakeWindowOcclusion.h"
#include "platform/X11WindowShape.h"
#include "platform/views/Overlay.h"
#include "support/ServerShape.h"

#include <QElapsedTimer>

namespace {

using widgettest::spin;
using widgettest::until;

TEST(MonsterViewProbe, AnimatesOnlyWhileShownAndDrawsTheMonster)
{
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(204, 204);
    auto* view = new MonsterView(&window);
    view->setCount(10);

    EXPECT_FALSE(view->animating());
    window.show();
    spin(100);
    EXPECT_TRUE(view->animating());
    EXPECT_TRUE(until([&] { return view->monster().state().phase > 0.3; }));
    EXPECT_NEAR(view->monster().nodes().rig->scale.z, 1.1, 1e-3); // ten files in the belly

    EXPECT_TRUE(view->rendererReady());
    const QImage frame = view->frame().convertToFormat(QImage::Format_RGBA8888);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(qAlpha(frame.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(frame.pixel(frame.width() / 2, frame.height() / 2)), 255);

    // The burp opens the mouth after 0.9 s and closes it 0.4 s later
    // (timers never fire early; under load they may fire late).
    QElapsedTimer burp;
    burp.start();
    view->react(MonsterView::Reaction::Burp);
    spin(300);
    if (burp.elapsed() < 900) {
        EXPECT_EQ(view->monster().state().mouthTarget, 0);
    }
    EXPECT_TRUE(until([&] { return view->monster().state().mouthTarget == 1; }));
    EXPECT_GE(burp.elapsed(), 900);
    EXPECT_TRUE(until([&] { return view->monster().state().mouthTarget == 0; }));

    window.hide();
    spin(100);
    EXPECT_FALSE(view->animating());
    const double phase = view->monster().state().phase;
    spin(300);
    EXPECT_EQ(view->monster().state().phase, phase);

    // A view released before its burp opens the mouth: nothing happens, nothing crashes.
    auto* brief = new MonsterView(&window);
    brief->react(MonsterView::Reaction::Burp);
    brief->openMouthBriefly();
    delete brief;
    spin(1000);
}

// Nobody sees a covered or hidden monster: it neither animates nor draws.
// Its window never shows empty: the frame is drawn when it shows, before
// the first paint, and that paint says so once.
TEST(MonsterViewProbe, TheFirstPaintShowsTheMonster)
{
    MonsterView view(nullptr, QSize(204, 204));
    view.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    int painted = 0;
    QObject::connect(&view, &MonsterView::firstFramePainted, [&] { ++painted; });
    view.show();
    if (!view.rendererReady())
        GTEST_SKIP() << "no OpenGL 3.3 here";
    EXPECT_EQ(view.framesDrawn(), 1) << "drawn as it showed, before any tick";
    const QImage frame = view.frame().convertToFormat(QImage::Format_RGBA8888);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(qAlpha(frame.pixel(frame.width() / 2, frame.height() / 2)), 255);
    EXPECT_FALSE(view.framePainted());
    EXPECT_TRUE(until([&] { return view.framePainted(); }));
    spin(200);
    EXPECT_EQ(painted, 1);
}

TEST(MonsterViewProbe, StillWhileCoveredOrHidden)
{
    auto occlusion = std::make_shared<FakeWindowOcclusion>();
    auto* view = new MonsterView(nullptr, QSize(204, 204), occlusion);
    std::unique_ptr<MonsterView> owner(view);
    view->setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->show();
    ASSERT_TRUE(until([&] { return view->framesDrawn() > 0; }));
    EXPECT_TRUE(occlusion->watched.contains(view->windowHandle()));
    EXPECT_TRUE(view->animating());

    occlusion->setCovered(view->windowHandle(), true);
    EXPECT_FALSE(view->animating());
    const int frames = view->framesDrawn();
    const double phase = view->monster().state().phase;
    view->react(MonsterView::Reaction::Happy);
    spin(300);
    EXPECT_EQ(view->framesDrawn(), frames);
    EXPECT_EQ(view->monster().state().phase, phase);

    occlusion->setCovered(view->windowHandle(), false);
    EXPECT_TRUE(view->animating());
    EXPECT_TRUE(until([&] { return view->framesDrawn() > frames; }));

    view->hide();
    EXPECT_FALSE(view->animating());
}

// Without a compositing manager the window is cut to the monster's outline;
// while one runs it is whole.
TEST(MonsterViewProbe, CutToItsOutlineWithoutACompositor)
{
    auto shape = std::make_shared<X11WindowShape>();
    ASSERT_FALSE(shape->compositing()) << "the test display runs no compositing manager";
    MonsterView view;
    Overlay::prepare(&view);
    view.shapeWith(shape);
    view.show();
    const QRegion whole(0, 0, 204, 204);
    const auto cut = [&] {
        const QRegion r = serverShape(view.winId());
        return !r.isEmpty() && r != whole;
    };
    ASSERT_TRUE(until(cut));
    const QRegion outline = serverShape(view.winId());
    EXPECT_TRUE(outline.contains(QPoint(102, 102))) << "the body";
    EXPECT_FALSE(outline.contains(QPoint(2, 2))) << "the clear corner";
    EXPECT_FALSE(outline.contains(QPoint(201, 2)));

    {
        CompositorSelection compositor;
        ASSERT_TRUE(until([&] { return serverShape(view.winId()) == whole; }));
    }
    ASSERT_TRUE(until(cut));
}

} // namespace

NOMLET_WIDGET_TEST_MAIN
