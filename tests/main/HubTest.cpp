#include "main/Features.h"
#include "main/Hub.h"
#include "main/views/HubPopover.h"
#include "main/views/HubView.h"

#include "platform/Defaults.h"
#include "support/TestHome.h"


#include <gtest/gtest.h>

class HubTabsTest : public HomeTest {};

TEST_F(HubTabsTest, RawValuesTitlesAndUnknownTexts)
{
    const QStringList raws{"chat", "ai", "mac", "look", "settings", "belly"};
    ASSERT_EQ(HubTabs::all().size(), raws.size());
    for (int i = 0; i < raws.size(); ++i) {
        EXPECT_EQ(HubTabs::rawValue(HubTabs::all()[i]), raws[i]);
        EXPECT_EQ(HubTabs::fromRawValue(raws[i]), HubTabs::all()[i]);
    }
    for (const char* other : {"", "Belly", "bellyy", "sohbet"})
        EXPECT_FALSE(HubTabs::fromRawValue(other).has_value()) << other;

    Defaults::standard().set("dil", "tr");
    EXPECT_EQ(HubTabs::title(HubTab::belly), QString("Karın"));
    EXPECT_EQ(HubTabs::title(HubTab::ai), QString("Yapay zekâ"));
    EXPECT_EQ(HubTabs::title(HubTab::mac), QString("Mac"));
    Defaults::standard().set("dil", "en");
    EXPECT_EQ(HubTabs::title(HubTab::belly), QString("Belly"));
    EXPECT_EQ(HubTabs::title(HubTab::mac), QString("Mac"));
    Defaults::standard().set("dil", "de");
    EXPECT_EQ(HubTabs::title(HubTab::mac), QString("Mac"));
}

TEST(Hub, StartsOnTheBellyAndPublishesChangesOnly)
{
    Hub hub;
    EXPECT_EQ(hub.tab(), HubTab::belly);
    QList<HubTab> seen;
    QObject::connect(&hub, &Hub::tabChanged, [&](HubTab tab) { seen << tab; });
    hub.setTab(HubTab::belly);
    hub.setTab(HubTab::chat);
    hub.setTab(HubTab::chat);
    EXPECT_EQ(seen, QList<HubTab>({HubTab::chat}));
    EXPECT_EQ(hub.tab(), HubTab::chat);
}

TEST(Hub, VisiblePageNeedsTheAISwitchOnlyForChatAndAI)
{
    for (HubTab tab : {HubTab::mac, HubTab::look, HubTab::settings, HubTab::belly})
        EXPECT_EQ(HubView::visible(tab), tab);
    for (HubTab tab : {HubTab::chat, HubTab::ai})
        EXPECT_EQ(HubView::visible(tab), Features::ai ? tab : HubTab::belly);
}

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
