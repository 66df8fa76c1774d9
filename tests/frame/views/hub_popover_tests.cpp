#include "frame/views/HubPopover.h"
#include "mascot/views/Bubble.h"

#include "support/WidgetTestMain.h"

TEST(HubPopoverPlace, KeepsToTheScreenAndPrefersTheAskedSide)
{
    const QSize size(480, 640);
    const QRect screen(0, 0, 1280, 800);
    struct Case {
        const char* name;
        QRect anchor;
        bool below;
        QRect expected;
    };
    const Case cases[] = {
        // A tray icon at the top: right under it, centred, pulled in from the edge.
        {"tray top right", QRect(1250, 0, 24, 24), true, QRect(800, 30, 480, 640)},
        // A tray at the bottom: no room below, so above it.
        {"tray bottom", QRect(600, 776, 24, 24), true, QRect(371, 130, 480, 640)},
        // The monster low on screen: above it, as asked.
        {"monster low", QRect(1000, 660, 220, 120), false, QRect(800, 14, 480, 640)},
        // The monster high on screen: no room above, so below it.
        {"monster high", QRect(100, 20, 220, 100), false, QRect(0, 126, 480, 640)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HubPopover::place(size, c.anchor, screen, c.below), c.expected) << c.name;
    // Room on neither side: beside the anchor, on the wider side, inside the screen.
    const QRect tall(0, 0, 1280, 700);
    const QRect got = HubPopover::place(size, QRect(100, 300, 220, 220), tall, false);
    EXPECT_EQ(got, QRect(326, 30, 480, 640));
}

// Opened from a tray in the corner where the monster sits, the hub slides
// beside the monster instead of covering its head; with no room beside it,
// it stays where it was.
TEST(HubPopoverPlace, StepsAsideForTheMonster)
{
    const QSize size(480, 640);
    const QRect screen(0, 0, 1280, 800);
    const QRect tray(1250, 0, 24, 24);
    EXPECT_EQ(HubPopover::place(size, tray, screen, true, QRect(1060, 600, 204, 204)), QRect(574, 30, 480, 640));
    EXPECT_EQ(HubPopover::place(size, tray, screen, true, QRect(0, 600, 204, 204)), QRect(800, 30, 480, 640));
    EXPECT_EQ(HubPopover::place(size, QRect(10, 0, 24, 24), screen, true, QRect(30, 600, 204, 204)),
              QRect(240, 30, 480, 640));
    const QRect narrow(0, 0, 700, 800);
    EXPECT_EQ(HubPopover::place(size, QRect(650, 0, 24, 24), narrow, true, QRect(300, 600, 204, 204)),
              QRect(220, 30, 480, 640));
}

// Without a tray the hub opens by the monster and keeps off the room above
// it, where the monster's bubble and question cards stand: at 1366 × 768 and
// at 1920 × 1080 both stay whole on the screen and apart.
TEST(HubPopoverPlace, KeepsOffTheRoomAboveTheMonster)
{
    const QSize size(481, 645);
    for (const QRect screen : {QRect(0, 0, 1366, 768), QRect(0, 0, 1920, 1080)}) {
        const QRect monster(screen.right() - 220, screen.bottom() - 215, 204, 204);
        const QRect room = Bubble::room(monster, screen);
        const QRect hub = HubPopover::place(size, monster, screen, false, monster.united(room));
        EXPECT_TRUE(screen.contains(hub)) << screen.width();
        EXPECT_FALSE(hub.intersects(room)) << screen.width();
        EXPECT_FALSE(hub.intersects(monster)) << screen.width();
        EXPECT_TRUE(screen.contains(room)) << screen.width();
    }
}

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
