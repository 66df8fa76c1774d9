// The paw that carries file icons and the click ripple, driven through their
// animations instead of waiting for them where they allow it.
#include "support/WidgetTestMain.h"

#include "convert/views/AskBubble.h"
#include "convert/views/ClickRipple.h"
#include "convert/views/ConvertRing.h"
#include "convert/views/ConvertRingView.h"
#include "convert/views/Hand.h"
#include "frame/Timers.h"
#include "platform/X11WindowShape.h"
#include "support/FakePointerQuery.h"
#include "support/ServerShape.h"

#include <QSequentialAnimationGroup>
#include <QVariantAnimation>
#include <QWidget>
#include <QWindow>

using widgettest::spin;
using widgettest::until;

TEST(Paw, FlightTimeGrowsWithDistance)
{
    EXPECT_DOUBLE_EQ(Hand::flightSeconds({300, 300}, {300, 300}), 0.45);
    EXPECT_DOUBLE_EQ(Hand::flightSeconds({0, 0}, {2200, 0}), 1.45);
    EXPECT_DOUBLE_EQ(Hand::flightSeconds({0, 0}, {1320, 1760}), 1.45);
}

TEST(Paw, CarriesTheIconThereLetsGoAndComesBack)
{
    Hand hand;
    int drops = 0, finishes = 0;
    const QPointF from(100, 200), to(2300, 200);
    hand.carry(QImage(16, 16, QImage::Format_ARGB32), Qt::green, from, to, [&] { ++drops; }, [&] { ++finishes; });
    QSequentialAnimationGroup* group = hand.animation();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(hand.window()->isVisible());
    EXPECT_TRUE(hand.window()->windowHandle()->flags() & Qt::WindowTransparentForInput);
    EXPECT_EQ(hand.window()->pos(), (from - Hand::kGrip).toPoint());
    // 2200 points: arrival after 1.45 s, back 0.6 s after the drop.
    EXPECT_EQ(group->totalDuration(), 1450 + 250 + 350);

    group->setCurrentTime(1400);
    EXPECT_EQ(drops, 0);
    EXPECT_TRUE(hand.holding());
    group->setCurrentTime(1460);
    EXPECT_EQ(drops, 1);
    EXPECT_FALSE(hand.holding());
    EXPECT_EQ(hand.window()->pos(), (to - Hand::kGrip).toPoint());
    group->setCurrentTime(1900);
    EXPECT_EQ(finishes, 0);
    group->setCurrentTime(2050);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(hand.window()->isVisible());
}

TEST(Paw, RunsOnItsOwnAndAJumpToTheEndStillDrops)
{
    Hand hand;
    int drops = 0, finishes = 0;
    // Same place: fades in on the spot, lets go, fades out (1.05 s in all).
    hand.carry(QImage(8, 8, QImage::Format_ARGB32), Qt::blue, {400, 400}, {400, 400}, [&] { ++drops; },
               [&] { ++finishes; });
    EXPECT_EQ(hand.animation()->totalDuration(), 450 + 250 + 350);
    ASSERT_TRUE(widgettest::until([&] { return finishes == 1; }));
    EXPECT_EQ(drops, 1);

    hand.carry(QImage(8, 8, QImage::Format_ARGB32), Qt::blue, {0, 0}, {500, 0}, [&] { ++drops; },
               [&] { ++finishes; });
    hand.animation()->setCurrentTime(hand.animation()->totalDuration());
    EXPECT_EQ(drops, 2);
    EXPECT_EQ(finishes, 2);
}

TEST(Paw, DrawsAnyIconSixtyPointsWideAtTheBottomCentre)
{
    Hand hand;
    QImage red(500, 300, QImage::Format_ARGB32);
    red.fill(Qt::red);
    hand.carry(red, QColor(120, 84, 237), {300, 300}, {600, 300}, {}, {});
    QSequentialAnimationGroup* group = hand.animation();
    const int flight = group->animationAt(0)->duration();
    group->setCurrentTime(flight - 1);
    const QImage held = hand.window()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(held.size(), QSize(150, 150));
    // Below the toes: the icon; beside its 60-point square: nothing.
    EXPECT_GT(qRed(held.pixel(75, 140)), 200);
    EXPECT_LT(qGreen(held.pixel(75, 140)), 40);
    EXPECT_GT(qRed(held.pixel(50, 140)), 200);
    EXPECT_EQ(qAlpha(held.pixel(40, 140)), 0);
    EXPECT_EQ(qAlpha(held.pixel(110, 140)), 0);
    // The pad in the paw's colour.
    EXPECT_GT(qBlue(held.pixel(75, 50)), 150);

    group->setCurrentTime(flight + 10); // let go
    const QImage empty = hand.window()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(empty.pixel(75, 140)), 0);
}

TEST(Ripple, CentredOnThePointAndNeverClickable)
{
    ClickRipple ripple;
    ripple.show({0, 0});
    EXPECT_EQ(ripple.window()->geometry(), QRect(-35, -35, 70, 70));
    EXPECT_TRUE(ripple.window()->isVisible());
    EXPECT_TRUE(ripple.window()->windowHandle()->flags() & Qt::WindowTransparentForInput);
    EXPECT_EQ(ripple.animation()->duration(), 550);

    // Fully visible a quarter of the way through, gone at the end.
    auto centreAlpha = [&](int ms) {
        ripple.animation()->setCurrentTime(ms);
        return qAlpha(ripple.window()->grab().toImage().pixel(35, 35)); // the fill, 0.28 at most
    };
    const int early = centreAlpha(10);
    const int peak = centreAlpha(74);
    EXPECT_LT(early, peak);
    EXPECT_NEAR(peak, 0.28 * 255, 4);
    EXPECT_EQ(centreAlpha(550), 0);
}

TEST(Ripple, ASecondRippleIsNotCutShortByTheFirstCleanUp)
{
    ClickRipple ripple;
    ripple.show({300, 300});
    spin(400);
    ripple.show({500, 500});
    EXPECT_EQ(ripple.generation(), 2);
    spin(350); // the first ripple's clean-up time has passed
    EXPECT_TRUE(ripple.window()->isVisible());
    ASSERT_TRUE(widgettest::until([&] { return !ripple.window()->isVisible(); }));
}

// Without a compositing manager the paw and the ripple are cut to what they
// paint, and whole again while one runs.
TEST(PawAndRipple, CutToWhatTheyPaintWithoutACompositor)
{
    auto shape = std::make_shared<X11WindowShape>();
    ClickRipple ripple;
    ripple.shapeWith(shape);
    ripple.show({300, 300});
    ripple.animation()->pause();
    ripple.animation()->setCurrentTime(74); // at its strongest
    Hand hand;
    hand.shapeWith(shape);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    hand.carry(icon, Qt::green, {100, 200}, {400, 200}, [] {}, [] {});
    hand.animation()->pause();
    hand.animation()->setCurrentTime(300); // faded in, on its way

    for (QWidget* w : {ripple.window(), hand.window()}) {
        const auto cut = [&] {
            const QRegion r = serverShape(w->winId());
            return !r.isEmpty() && r != QRegion(w->rect());
        };
        ASSERT_TRUE(until(cut)) << (w == hand.window() ? "the paw" : "the ripple") << " "
                                      << serverShape(w->winId()).rectCount() << " rects";
        EXPECT_FALSE(serverShape(w->winId()).contains(QPoint(1, 1)));
    }
    EXPECT_TRUE(serverShape(ripple.window()->winId()).contains(QPoint(35, 35)));
    EXPECT_TRUE(serverShape(hand.window()->winId()).contains(Hand::kGrip.toPoint())) << "the held icon";

    CompositorSelection compositor;
    for (QWidget* w : {ripple.window(), hand.window()})
        EXPECT_TRUE(until([&] { return serverShape(w->winId()) == QRegion(w->rect()); }));
}

// The question card too: cut to its card and tail without a compositor.
TEST(Cards, CutToWhatTheyPaintWithoutACompositor)
{
    ManualTimers timers;
    AskBubble card(timers);
    card.shape = std::make_shared<X11WindowShape>();
    card.stillPictures = true;
    QWidget anchor;
    anchor.setGeometry(400, 400, 200, 200);
    card.show(&anchor, "How was your day?", {"Good", "Okay", "Tough"}, {});
    ASSERT_NE(card.panel(), nullptr);
    QWidget* w = card.panel();
    const auto cut = [&] {
        const QRegion r = serverShape(w->winId());
        return !r.isEmpty() && r != QRegion(w->rect());
    };
    ASSERT_TRUE(until(cut));
    EXPECT_FALSE(serverShape(w->winId()).contains(QPoint(1, 1))) << "the clear corner";
    EXPECT_TRUE(serverShape(w->winId()).contains(w->rect().center())) << "the card";
}

// The ring as well: without a compositor it is its bubbles, its guide and
// its caption, not a black square over the monster and the desk.
TEST(Ring, CutToItsBubblesWithoutACompositor)
{
    ManualTimers timers;
    ConvertRing ring(std::make_shared<FakePointerQuery>(), timers);
    ring.shape = std::make_shared<X11WindowShape>();
    QWidget anchor;
    anchor.setGeometry(400, 300, 204, 204);
    const QList<Converter::Target> targets{{"pdf", "PDF", {}}, {"jpg", "JPG", {}}, {"png", "PNG", {}}};
    ring.show(&anchor, {QUrl::fromLocalFile("/x/a.png")}, targets, {}, true);
    ASSERT_NE(ring.panel(), nullptr);
    ConvertRingView* w = ring.panel();
    const auto cut = [&] {
        const QRegion r = serverShape(w->winId());
        return r.contains(w->bubbleCentre(0).toPoint()) && r != QRegion(w->rect());
    };
    ASSERT_TRUE(until(cut)) << serverShape(w->winId()).rectCount() << " rects";
    const QRegion shape = serverShape(w->winId());
    for (int i = -1; i < targets.size(); ++i)
        EXPECT_TRUE(shape.contains(w->bubbleCentre(i).toPoint())) << "bubble " << i;
    EXPECT_FALSE(shape.contains(QPoint(1, 1))) << "the clear corner";
    // Between the eat bubble and the top one: the desk shows through.
    EXPECT_FALSE(shape.contains((w->bubbleCentre(-1) + QPointF(0, -80)).toPoint()));
    ring.hide(false);
}

NOMLET_WIDGET_TEST_MAIN
