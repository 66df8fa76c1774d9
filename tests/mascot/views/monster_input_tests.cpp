// The monster window as a user handles it: presses, holds, drags, the wheel,
// file drops, snapshots and the overlay hints, with synthetic Qt events.
#include "support/WidgetTestMain.h"

#include "mascot/views/MonsterView.h"
#include "platform/OverlayWindow.h"
#include "platform/views/Overlay.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWindow>

#include <xcb/xcb.h>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>

using widgettest::fire;
using widgettest::spin;
using widgettest::until;

namespace {

// Gives each test its own shown MonsterView and counts what its callbacks report. Events go in
// through sendEvent, so the view has handled one before the next line runs; a test has to run the
// event loop only where a timer or an animation is involved.
class MonsterInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_unique<MonsterView>();
        Overlay::prepare(view.get());
        view->setGeometry(300, 200, 204, 204);
        view->onClick = [this] { ++clicks; };
        view->onHoldStart = [this] { ++holdStarts; };
        view->onHoldEnd = [this] { ++holdEnds; };
        view->show();
        // Lets the event loop run briefly so that showing the window is dealt with before a test
        // sends its first event.
        spin(50);
    }

    // Takes the screen position and works out the local one from where the window stands now. With
    // the window at (300,200) a press at (400,300) is local (100,100); once a drag by (-30,45) has
    // moved the window to (270,245), the release at (370,345) is local (100,100) again.
    void mouse(QEvent::Type type, QPointF global, Qt::MouseButton button = Qt::LeftButton)
    {
        // As in real Qt events, a release no longer counts its button as held, while a press or a
        // move does.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        const QPointF local = global - QPointF(view->pos());
        // A move is caused by no button, so its button is NoButton and the held one shows only in
        // `buttons`.
        QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }
    // Finds the view's timer by its object name, so renaming it there makes this return null.
    // Tests hand it to fire() instead of waiting out the hold time.
    QTimer* holdTimer() { return view->findChild<QTimer*>(QStringLiteral("holdTimer")); }

    std::unique_ptr<MonsterView> view;
    int clicks = 0, holdStarts = 0, holdEnds = 0;
};

} // namespace

TEST_F(MonsterInput, ReleaseWithinFourPointsIsAClickFartherIsADrag)
{
    struct Case {
        QPointF move;
        bool click;
    };
    const QPointF start(400, 300);
    // The limit itself is already a drag: 3 points still click, 4 do not. Both axes and a negative
    // direction are covered.
    for (const Case& c : {Case{{0, 0}, true}, Case{{3, 0}, true}, Case{{0, -3}, true}, Case{{4, 0}, false},
                          Case{{-30, 45}, false}}) {
        SCOPED_TRACE(QString("move %1,%2").arg(c.move.x()).arg(c.move.y()).toStdString());
        // Clicks are counted afresh for each case, but holdStarts is not reset, so its check
        // covers the cases before as well.
        clicks = 0;
        // Read again for each case because the window stays where the last one left it: after the
        // (3,0) case it starts at (303,200).
        const QPoint origin = view->pos();
        mouse(QEvent::MouseButtonPress, start);
        // The case without movement sends a bare press and release, with no move event between
        // them.
        if (!c.move.isNull())
            mouse(QEvent::MouseMove, start + c.move);
        mouse(QEvent::MouseButtonRelease, start + c.move);
        EXPECT_EQ(clicks, c.click ? 1 : 0);
        // The window follows the pointer, also for moves that end in a click.
        EXPECT_EQ(view->pos(), origin + c.move.toPoint());
        EXPECT_FALSE(view->monster().state().dragging);
        EXPECT_EQ(holdStarts, 0);
    }
}

TEST_F(MonsterInput, HoldWithoutDragStartsAndEndsOnceAndNeverClicks)
{
    ASSERT_EQ(holdTimer()->interval(), 450);
    const QPoint origin = view->pos();
    mouse(QEvent::MouseButtonPress, {400, 300});
    EXPECT_TRUE(holdTimer()->isActive());
    // Starts the hold without the 450 ms wait. The move that follows is (60,30), far past the
    // four-point limit, so it would drag the window if the hold did not take precedence.
    fire(holdTimer());
    EXPECT_EQ(holdStarts, 1);
    EXPECT_TRUE(view->holding());
    // The window stays put during a hold.
    mouse(QEvent::MouseMove, {460, 330});
    EXPECT_EQ(view->pos(), origin);
    mouse(QEvent::MouseButtonRelease, {460, 330});
    EXPECT_EQ(holdStarts, 1);
    EXPECT_EQ(holdEnds, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(view->holding());
}

TEST_F(MonsterInput, AnyDragBeforeTheHoldTimeRulesOutTheHold)
{
    mouse(QEvent::MouseButtonPress, {400, 300});
    // One point is too little to spoil a click, yet it already counts as a drag for the hold.
    mouse(QEvent::MouseMove, {401, 300});
    // Within four points the timer still runs, but the drag prevents the hold.
    fire(holdTimer());
    EXPECT_EQ(holdStarts, 0);
    // Now ten points from the press, past the limit, so the timer itself must be stopped too.
    mouse(QEvent::MouseMove, {410, 300});
    EXPECT_FALSE(holdTimer()->isActive());
    mouse(QEvent::MouseButtonRelease, {410, 300});
    EXPECT_EQ(holdEnds, 0);
    EXPECT_EQ(clicks, 0);
}

TEST_F(MonsterInput, RealHoldTimerFiresAfterTheHoldTime)
{
    // No move is sent, so nothing rules out the hold and the view's own timer has to end the wait.
    mouse(QEvent::MouseButtonPress, {400, 300});
    ASSERT_TRUE(until([&] { return holdStarts == 1; }));
    mouse(QEvent::MouseButtonRelease, {400, 300});
    EXPECT_EQ(holdEnds, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(MonsterInput, WheelResizesAroundTheCentreWithinLimits)
{
    struct Case {
        QPoint pixels;
        QPoint angle;
        int side;
    };
    // The new side is 204 plus the pixel delta, or plus a tenth of the angle delta, kept within
    // 100 to 430. So 204 + 300 = 504 becomes 430, 204 - 200 = 4 becomes 100, and an angle of 120
    // gives 204 + 12 = 216.
    for (const Case& c : {Case{{0, 300}, {}, 430}, Case{{0, -200}, {}, 100}, Case{{0, 20}, {}, 224},
                          Case{{}, {0, 120}, 216}, Case{{}, {0, -240}, 180}}) {
        view->setGeometry(300, 200, 204, 204);
        // QRectF gives the true centre, x = 300 + 102 = 402; QRect::center() works in whole pixels
        // and would give 401.
        const QPointF centre = QRectF(view->geometry()).center();
        QWheelEvent wheel(QPointF(100, 100), QPointF(400, 300), c.pixels, c.angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &wheel);
        EXPECT_EQ(view->size(), QSize(c.side, c.side));
        EXPECT_NEAR(QRectF(view->geometry()).center().x(), centre.x(), 0.5);
        EXPECT_NEAR(QRectF(view->geometry()).center().y(), centre.y(), 0.5);
    }
}

TEST_F(MonsterInput, RightClickPopsUpTheOwnersMenu)
{
    QContextMenuEvent none(QContextMenuEvent::Mouse, QPoint(100, 100), QPoint(400, 300));
    QApplication::sendEvent(view.get(), &none); // no menu set: nothing happens
    QMenu menu;
    menu.addAction(QStringLiteral("Quit"));
    view->contextMenu = &menu;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(100, 100), QPoint(400, 300));
    QApplication::sendEvent(view.get(), &event);
    // The menu is up as soon as sendEvent returns, so the view must open it without blocking; a
    // nested menu loop would hold the test here.
    EXPECT_TRUE(menu.isVisible());
    menu.close();
    EXPECT_EQ(clicks, 0);
}

namespace {

// What the drag source would learn from the drop: whether it was taken, and as which action.
struct DropResult {
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Sends the enter and then the drop, whatever the enter was answered. The drop handler therefore
// has to refuse unsuitable data by itself and cannot rely on the enter having been turned down.
DropResult drop(MonsterView& view, QMimeData* mime, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    QDragEnterEvent enter(QPoint(100, 100), actions, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    QDropEvent dropEvent(QPointF(100, 100), actions, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &dropEvent);
    return {dropEvent.isAccepted(), dropEvent.dropAction()};
}

} // namespace

TEST_F(MonsterInput, DroppedFilesAndFoldersAreEatenAsACopy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("a.txt");
    QFile(file).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir("folder");
    QList<QUrl> entered, eaten;
    view->onDragEnter = [&](const QList<QUrl>& urls) { entered = urls; };
    view->onEat = [&](const QList<QUrl>& urls) { eaten = urls; };

    QMimeData mime;
    // A file, a folder and a web address: the callbacks must get the first two, in this order,
    // without the third.
    const QList<QUrl> urls{QUrl::fromLocalFile(file), QUrl::fromLocalFile(dir.filePath("folder")),
                           QUrl("https://example.invalid/x")};
    mime.setUrls(urls);
    const DropResult result = drop(*view, &mime);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.action, Qt::CopyAction);
    const QList<QUrl> local{urls[0], urls[1]};
    EXPECT_EQ(entered, local);
    EXPECT_EQ(eaten, local);
    // The enter opened the mouth, so the drop has to set its target back to closed.
    EXPECT_EQ(view->monster().state().mouthTarget, 0);
}

TEST_F(MonsterInput, DropsWithoutLocalFilesAreRefusedAndReportNothing)
{
    // Both callbacks share one counter, so a single check at the end covers the enter and the drop
    // of both kinds of data.
    int reports = 0;
    view->onDragEnter = [&](const QList<QUrl>&) { ++reports; };
    view->onEat = [&](const QList<QUrl>&) { ++reports; };

    QMimeData text;
    text.setText(QStringLiteral("just words"));
    QMimeData remote;
    remote.setUrls({QUrl("https://example.invalid/a.png")});
    for (QMimeData* mime : {&text, &remote}) {
        // Sent by hand rather than through drop(), because the mouth has to be checked between the
        // enter and the drop.
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &enter);
        // The mouth still opens for anything dragged over the monster.
        EXPECT_EQ(view->monster().state().mouthTarget, 1);
        QDropEvent dropEvent(QPointF(100, 100), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &dropEvent);
        EXPECT_FALSE(dropEvent.isAccepted());
    }
    EXPECT_EQ(reports, 0);
}

TEST_F(MonsterInput, MoveOnlySourcesAreRefused)
{
    // The source would delete the file after a move drop.
    QTemporaryDir dir;
    const QString file = dir.filePath("a.txt");
    QFile(file).open(QIODevice::WriteOnly);
    int eats = 0;
    view->onEat = [&](const QList<QUrl>&) { ++eats; };
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    EXPECT_FALSE(drop(*view, &mime, Qt::MoveAction).accepted);
    EXPECT_EQ(eats, 0);
}

TEST_F(MonsterInput, DragEnterOpensTheMouthAndLeavingClosesIt)
{
    // The fixture sets no drag callbacks, so this also shows that the mouth moves without an owner
    // listening.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QDir::tempPath())});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(view->monster().state().mouthTarget, 1);
    EXPECT_EQ(view->monster().state().chewTime, -1);
    QDragLeaveEvent leave;
    QApplication::sendEvent(view.get(), &leave);
    EXPECT_EQ(view->monster().state().mouthTarget, 0);
}

namespace {

// A file that cannot be read gives a null image, which expectMonsterOnClear reports as a failure.
QImage readPng(const QString& path)
{
    QImageReader reader(path, "png");
    return reader.read().convertToFormat(QImage::Format_RGBA8888);
}

// Clear corners rule out a filled background and an opaque centre rules out an empty picture. The
// ASSERT leaves this helper alone, so the calling test carries on after it.
void expectMonsterOnClear(const QImage& image)
{
    ASSERT_FALSE(image.isNull());
    const int w = image.width(), h = image.height();
    for (QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(qAlpha(image.pixel(w / 2, h / 2)), 255);
}

} // namespace

TEST_F(MonsterInput, WindowShowsTheMonsterOnATransparentBackground)
{
    // Waits for a drawn frame and for the animation to have moved on, since a grab taken straight
    // after show() could come before the first picture.
    ASSERT_TRUE(until([&] { return view->framesDrawn() > 0 && view->monster().state().phase > 0.2; }));
    expectMonsterOnClear(view->grab().toImage().convertToFormat(QImage::Format_RGBA8888));
}

TEST_F(MonsterInput, SnapshotsArePngsWithAlphaAndNeverReplaceAFile)
{
    ASSERT_TRUE(until([&] { return view->framesDrawn() > 0 && view->monster().state().phase > 0.2; }));
    QTemporaryDir dir;
    const QString snap = dir.filePath("snap.png");
    ASSERT_TRUE(view->saveSnapshot(snap));
    const QImage shot = readPng(snap);
    // The snapshot has the screen's real pixels: at a device pixel ratio of 2 the 204-point window
    // gives 408 × 408.
    EXPECT_EQ(shot.size(), view->size() * view->devicePixelRatioF());
    expectMonsterOnClear(shot);

    const QString hires = dir.filePath("hires.png");
    ASSERT_TRUE(view->saveHiRes(hires, 300, 0.4));
    const QImage big = readPng(hires);
    // The size comes from the argument and not from the 204-point window.
    EXPECT_EQ(big.size(), QSize(300, 300));
    expectMonsterOnClear(big);
    // The turn is taken back at once; the gaze eases back on its own.
    EXPECT_NEAR(view->monster().nodes().parts->eulerAngles().y, 0, 0.05);

    QFile keep(dir.filePath("keep.png"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();
    EXPECT_FALSE(view->saveHiRes(keep.fileName(), 64));
    EXPECT_FALSE(view->saveSnapshot(keep.fileName()));
    // Reading the contents back shows that the refused saves did not even truncate the file.
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), QByteArray("mine"));
    // A size of zero must fail before any file is created.
    EXPECT_FALSE(view->saveHiRes(dir.filePath("zero.png"), 0));
    EXPECT_FALSE(QFile::exists(dir.filePath("zero.png")));
}

TEST_F(MonsterInput, TheCloakMakesTheMonsterVanishAndAppear)
{
    const auto& root = view->monster().scene().root();
    const auto& rig = view->monster().nodes().rig;
    int appeared = 0, vanished = 0;
    // No event loop runs before the next check, so the completion has to be called from within
    // appear() itself.
    view->appear([&] { ++appeared; }); // already visible: only the completion
    EXPECT_EQ(appeared, 1);
    EXPECT_FALSE(root->childNamed("cloak", false));

    view->vanish([&] { ++vanished; });
    // The flag changes when the vanishing starts, not when it ends; the cloak is still there at
    // this point.
    EXPECT_TRUE(view->invisible);
    EXPECT_TRUE(root->childNamed("cloak", false));
    // This completion runs at once and makes the count 1, while the first call's completion is
    // still to come with the end of the animation and makes it 2. A second call must not drop the
    // first one's completion.
    view->vanish([&] { ++vanished; }); // already vanishing: only the completion
    EXPECT_EQ(vanished, 1);
    ASSERT_TRUE(until([&] { return vanished == 2; }));
    EXPECT_FALSE(root->childNamed("cloak", false));
    EXPECT_FLOAT_EQ(rig->opacity, 0);
    // The shadow is a node of its own, so it has to be faded along with the rig or it would stay
    // behind.
    EXPECT_FLOAT_EQ(view->monster().nodes().shadowNode->opacity, 0);

    view->appear([&] { ++appeared; });
    EXPECT_FALSE(view->invisible);
    EXPECT_TRUE(root->childNamed("cloak", false));
    ASSERT_TRUE(until([&] { return appeared == 2; }));
    EXPECT_FLOAT_EQ(rig->opacity, 1);
    // The return sets off a hop; depending on the moment it is seen as hops still to do or as a
    // height other than zero.
    EXPECT_EQ(view->monster().state().hopsLeft > 0 || view->monster().state().hop != 0, true);
    // The cloak flies away and removes itself.
    ASSERT_TRUE(until([&] { return !root->childNamed("cloak", false); }));
}

TEST(Overlay, WindowsAreStickyOutOfTheTaskBarAndStackAboveEachOther)
{
    ASSERT_TRUE(OverlayWindow::available());
    EXPECT_EQ(OverlayWindow::session(), OverlayWindow::Session::X11);
    QWidget a, b;
    Overlay::prepare(&a);
    // The second argument makes the window let clicks through, which the flag checks further down
    // compare with `a`.
    Overlay::prepare(&b, true);
    a.setGeometry(10, 10, 50, 50);
    b.setGeometry(20, 20, 50, 50);
    a.show();
    b.show();
    spin(50);
    for (QWidget* w : {&a, &b}) {
        const QStringList state = OverlayWindow::netWmState(w->windowHandle());
        for (const char* name : {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                 "_NET_WM_STATE_ABOVE"})
            EXPECT_TRUE(state.contains(QLatin1String(name))) << name;
        // All 32 bits set is the window manager convention for a window on every desktop.
        EXPECT_EQ(OverlayWindow::netWmDesktop(w->windowHandle()), 0xFFFFFFFFLL);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    }
    EXPECT_FALSE(a.windowHandle()->flags() & Qt::WindowTransparentForInput);
    EXPECT_TRUE(b.windowHandle()->flags() & Qt::WindowTransparentForInput);

    // Stacking order as the server has it, bottom first.
    auto* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    // Returns the window's index among the root's children, where a higher index is nearer the
    // top, or -1 if it is not a direct child of the root.
    auto order = [&](QWidget* w) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        const xcb_window_t* kids = xcb_query_tree_children(tree);
        int index = -1;
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (kids[i] == xcb_window_t(w->winId()))
                index = i;
        }
        // The reply belongs to the caller, and `kids` points into it, so it can be freed only
        // after the loop.
        std::free(tree);
        return index;
    };
    // The order is set one way and then the other, so whichever window was on top at first, at
    // least one of the two calls has to change it.
    EXPECT_TRUE(OverlayWindow::placeAbove(a.windowHandle(), b.windowHandle()));
    EXPECT_GT(order(&a), order(&b));
    Overlay::raiseAbove(&b, &a);
    EXPECT_GT(order(&b), order(&a));
}

TEST(Overlay, PointerComesFromTheServer)
{
    QCursor::setPos(123, 234);
    spin(20);
    const OverlayWindow::Pointer p = OverlayWindow::pointer();
    // Stops here if there was no answer, as the position would then mean nothing.
    ASSERT_TRUE(p.valid);
    EXPECT_EQ(p.position, QPoint(123, 234));
    // The mouse events of the other tests go straight to the widget and do not press a button on
    // the server.
    EXPECT_FALSE(p.anyButton());
}

NOMLET_WIDGET_TEST_MAIN
