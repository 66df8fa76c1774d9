/*
 * Checks that a window is cut to the outline of what it paints, and is whole again while a
 * compositing manager runs. Frames become a region in `ShapedWindow::silhouette`, and a
 * `ShapedWindow` passes that region on to the shape object it shares with the test. The first two
 * tests need no answer from the server: they compare regions directly or read a fake that records
 * them. The others use `X11WindowShape` on the test display, which has to start without a
 * compositing manager, and read the result back from the server. Those changes arrive through the
 * event loop, so the tests wait with `until` before they compare.
 */
#include "platform/X11Connection.h"
#include "platform/X11WindowShape.h"
#include "platform/views/Overlay.h"
#include "platform/views/ShapedWindow.h"

#include "support/FakeWindowShape.h"
#include "support/ServerShape.h"
#include "support/TestPrograms.h"
#include "support/WidgetTestMain.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <vector>

using widgettest::spin;
using widgettest::until;

namespace {

// A translucent overlay that paints a disc, or nothing.
class Disc : public QWidget {
public:
    Disc()
    {
        Overlay::prepare(this, true);
        resize(120, 120);
    }
    // Tests change this and then call `update()`. At 40 the disc spans 20 to 100 in the 120-pixel
    // square, so the corners stay clear.
    int radius = 40;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 128, 160));
        p.drawEllipse(QPointF(60, 60), radius, radius);
    }
};

// Whether the server shows `window` now (mapped, its parents too).
bool mapped(WId window)
{
    // A connection of its own asks the server itself, so the answer does not rest on what Qt
    // believes about the window.
    const X11Connection x;
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), xcb_window_t(window)), nullptr);
    // A failed request gives a null reply and counts as not shown. The reply belongs to the
    // caller, and `free` accepts null, so one path serves both cases.
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

QImage picture(QSize size, const std::function<void(QPainter&)>& paint)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new `QImage` has uninitialised pixels; without this fill leftover bytes could count as
    // painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint(p);
    return image;
}

} // namespace

TEST(ShapedWindow, SilhouetteKeepsWhatIsSeenInCoarseBlocks)
{
    struct Case {
        const char* what;
        QSize size;
        std::function<void(QPainter&)> paint;
        QRegion expected;
    };
    // The blocks are 2 × 2 pixels: a lone pixel at (5, 5) yields the block from (4, 4) to (5, 5).
    // In the 7 × 5 picture the last blocks would reach column 7 and row 5, one past the edge, so
    // they are clipped to the picture.
    const Case cases[] = {
        {"nothing painted", {20, 20}, [](QPainter&) {}, QRegion()},
        {"a square on the grain", {20, 20}, [](QPainter& p) { p.fillRect(4, 6, 8, 4, Qt::red); }, QRegion(4, 6, 8, 4)},
        {"a pixel off the grain takes its whole block", {20, 20},
         [](QPainter& p) { p.fillRect(5, 5, 1, 1, Qt::red); }, QRegion(4, 4, 2, 2)},
        {"faint shadow is left out", {20, 20},
         [](QPainter& p) {
             // Alpha 40 of 255 over the whole picture must not count, or the region would be the
             // full 20 × 20 instead of the opaque square.
             p.fillRect(0, 0, 20, 20, QColor(0, 0, 0, 40));
             p.fillRect(10, 10, 4, 4, Qt::red);
         },
         QRegion(10, 10, 4, 4)},
        {"an odd size ends at the edge", {7, 5}, [](QPainter& p) { p.fillRect(0, 0, 7, 5, Qt::red); },
         QRegion(0, 0, 7, 5)},
        {"two parts stay apart", {20, 20},
         [](QPainter& p) {
             p.fillRect(0, 0, 4, 20, Qt::red);
             p.fillRect(12, 0, 4, 20, Qt::red);
         },
         QRegion(0, 0, 4, 20) + QRegion(12, 0, 4, 20)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShapedWindow::silhouette(picture(c.size, c.paint)), c.expected) << c.what;
}

// The outline goes to the server when it moved by more than a few pixels,
// and the window is whole again while a compositing manager runs.
TEST(ShapedWindow, SendsTheOutlineOnlyWhenItMatters)
{
    auto shape = std::make_shared<FakeWindowShape>();
    QWidget window;
    window.resize(100, 100);
    // `winId()` makes the native window at once, though it is never shown; the fake keeps its
    // regions under this id.
    const WId id = window.winId();
    // With `Source::Frames` the outline comes from the images given to `follow()`. The disc tests
    // below leave the source out and never call it.
    ShapedWindow shaped(&window, shape, ShapedWindow::Source::Frames);
    int asked = 0;
    shaped.onNeedFrame = [&] { ++asked; };
    // The tests pass even `x` values, which keep the block on the 2-pixel grain, so the expected
    // region equals the painted rectangle.
    const auto at = [](int x) {
        return picture({100, 100}, [x](QPainter& p) { p.fillRect(x, 20, 40, 60, Qt::red); });
    };

    shaped.follow(at(20));
    EXPECT_EQ(shape->shaped.value(id), QRegion(20, 20, 40, 60));
    shaped.follow(at(20));
    EXPECT_EQ(shape->calls, 1) << "the same outline again";
    // Columns 20–21 fall away and 60–61 are added, 240 changed pixels in all, against 4 for the
    // speck below.
    shaped.follow(at(22)); // two slivers of 2 × 60: well over the slack
    EXPECT_EQ(shape->calls, 2);
    EXPECT_EQ(shape->shaped.value(id), QRegion(22, 20, 40, 60));

    // The speck lies far from the block, so the bounding box grows a lot while the area grows by
    // 4: the change is judged by area, not by bounds.
    const QImage speck = picture({100, 100}, [](QPainter& p) {
        p.fillRect(22, 20, 40, 60, Qt::red);
        p.fillRect(90, 90, 2, 2, Qt::red);
    });
    shaped.follow(speck);
    EXPECT_EQ(shape->calls, 2) << "four pixels do not matter";

    shape->setCompositing(true);
    EXPECT_FALSE(shape->shaped.contains(id));
    EXPECT_FALSE(shaped.applied());
    shaped.follow(at(50));
    EXPECT_FALSE(shape->shaped.contains(id)) << "no cut while a compositing manager runs";

    // The end of compositing does not bring back an old cut; it asks for one new frame, and the
    // `follow()` after it sends the outline.
    shape->setCompositing(false);
    EXPECT_EQ(asked, 1);
    shaped.follow(at(50));
    EXPECT_EQ(shape->shaped.value(id), QRegion(50, 20, 40, 60));

    shape->shapes = false;
    shaped.follow(at(10));
    EXPECT_EQ(shape->shaped.value(id), QRegion(50, 20, 40, 60)) << "nothing where windows cannot be shaped";
}

// The real thing on the display: a painted overlay is cut to its disc while
// nobody owns the compositing-manager selection, whole while somebody does,
// and cut again when they let go.
TEST(X11WindowShape, CutsAPaintedOverlayToItsPictureWithoutACompositor)
{
    auto shape = std::make_shared<X11WindowShape>();
    ASSERT_TRUE(shape->available());
    ASSERT_FALSE(shape->compositing()) << "the test display runs no compositing manager";
    std::vector<bool> changes;
    QObject::connect(shape.get(), &WindowShape::compositingChanged, [&](bool on) { changes.push_back(on); });

    Disc disc;
    ShapedWindow shaped(&disc, shape);
    disc.show();
    const QRect whole(0, 0, 120, 120);
    // An uncut window reads back as its whole rectangle. An empty answer also counts as not cut
    // yet, so `until` goes on waiting.
    const auto cut = [&] {
        const QRegion r = serverShape(disc.winId());
        return !r.isEmpty() && r != QRegion(whole);
    };
    ASSERT_TRUE(until(cut));
    QRegion r = serverShape(disc.winId());
    // With radius 40 the top edge is at y = 20, so (60, 22) is just inside, while (110, 60) lies
    // past the right edge at 100. The width limit of 84 leaves 4 pixels for the soft rim and the
    // rounding to blocks.
    EXPECT_TRUE(r.contains(QPoint(60, 60)));
    EXPECT_TRUE(r.contains(QPoint(60, 22)));
    EXPECT_FALSE(r.contains(QPoint(5, 5))) << "the clear corner shows what lies beneath";
    EXPECT_FALSE(r.contains(QPoint(110, 60)));
    EXPECT_LE(r.boundingRect().width(), 84);

    // A disc grown by ten pixels all round is sent again.
    disc.radius = 50;
    disc.update();
    // The top edge moves from y = 20 to y = 10, so (60, 14) can turn true only through a new
    // outline.
    ASSERT_TRUE(until([&] { return serverShape(disc.winId()).contains(QPoint(60, 14)); }));

    {
        CompositorSelection compositor;
        ASSERT_TRUE(until([&] { return changes.size() == 1; }));
        EXPECT_TRUE(changes.at(0));
        EXPECT_TRUE(shape->compositing());
        ASSERT_TRUE(until([&] { return serverShape(disc.winId()) == QRegion(whole); }));
        disc.radius = 30;
        disc.update();
        // Nothing can be awaited when nothing should happen, so the loop runs for a while to give
        // a wrong cut time to show.
        spin(100);
        EXPECT_EQ(serverShape(disc.winId()), QRegion(whole)) << "no cut while a compositing manager runs";
    }
    ASSERT_TRUE(until([&] { return changes.size() == 2; }));
    EXPECT_FALSE(changes.at(1));
    ASSERT_TRUE(until(cut));
    // Radius 30 puts the top at y = 30. Both earlier discs covered (60, 25), so an outdated
    // outline would fail here.
    EXPECT_FALSE(serverShape(disc.winId()).contains(QPoint(60, 25)));

    shape->clearShape(disc.winId());
    EXPECT_EQ(serverShape(disc.winId()), QRegion(whole));
}

// With the real compositing manager, started while the overlays are up: it
// announces itself, the overlay it finds is whole again and so is one that
// was shown and hidden meanwhile, which the server holds unmapped; when it
// goes the shown one is cut again.
TEST(X11WindowShape, TheRealCompositorFindsOverlaysWholeAndHiddenOnesUnmapped)
{
    auto shape = std::make_shared<X11WindowShape>();
    ASSERT_FALSE(shape->compositing());
    const QRect whole(0, 0, 120, 120);
    Disc shown;
    Disc hidden;
    ShapedWindow shapedShown(&shown, shape);
    ShapedWindow shapedHidden(&hidden, shape);
    shown.show();
    hidden.move(300, 0);
    hidden.show();
    const auto cut = [&](QWidget& w) {
        const QRegion r = serverShape(w.winId());
        return !r.isEmpty() && r != QRegion(whole);
    };
    // Both must be cut first; otherwise finding the hidden one whole later would not prove that a
    // cut was taken away.
    ASSERT_TRUE(until([&] { return cut(shown) && cut(hidden); }));
    hidden.hide();
    ASSERT_TRUE(until([&] { return !mapped(hidden.winId()); })) << "a hidden overlay leaves the screen";

    TestPrograms programs;
    QProcess* compositor = programs.start("xcompmgr", {}, QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(compositor->state(), QProcess::Running);
    // The process runs before it owns the selection, so the running state checked above is not
    // enough.
    ASSERT_TRUE(until([&] { return shape->compositing(); })) << "xcompmgr owns _NET_WM_CM_S<n>";
    ASSERT_TRUE(until([&] { return serverShape(shown.winId()) == QRegion(whole); }));
    EXPECT_EQ(serverShape(hidden.winId()), QRegion(whole)) << "no old cut waits on a hidden overlay";
    EXPECT_FALSE(mapped(hidden.winId()));

    programs.endAll();
    // The X server gives up a selection when its owner's connection closes, so ending the program
    // is enough.
    ASSERT_TRUE(until([&] { return !shape->compositing(); }));
    ASSERT_TRUE(until([&] { return cut(shown); }));
}

// What one outline costs on a monster-sized picture: from the picture to the
// request on the server.
TEST(X11WindowShape, OneOutlineCostsLittle)
{
    auto shape = std::make_shared<X11WindowShape>();
    QWidget window;
    window.resize(204, 204);
    window.winId();
    ShapedWindow shaped(&window, shape, ShapedWindow::Source::Frames);
    constexpr int kRounds = 50;
    QElapsedTimer took;
    took.start();
    for (int i = 0; i < kRounds; ++i) {
        // The ellipse jumps 8 pixels on alternate rounds. Each outline then differs from the last
        // by more than the slack, which is why `updates()` must equal the number of rounds.
        const QImage frame = picture({204, 204}, [i](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(Qt::red);
            p.drawEllipse(QRectF(20 + (i % 2) * 8, 30, 160, 150));
        });
        shaped.follow(frame);
    }
    // Nanoseconds to milliseconds per round: 50,000,000 ns over 50 rounds is 1 ms. The clock is
    // read before the sync, which is therefore not counted.
    const double perUpdate = double(took.nsecsElapsed()) / 1e6 / kRounds;
    X11Connection().sync();
    EXPECT_EQ(shaped.updates(), kRounds);
    std::printf("shape update of 204 x 204: %.3f ms each (painting the frame included), last %.3f ms\n",
                perUpdate, shaped.lastMs());
    EXPECT_LT(perUpdate, 20.0);
}

NOMLET_WIDGET_TEST_MAIN
