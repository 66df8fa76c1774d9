/*
 * Checks the hub's tab table and its current-tab state. The table tests take each tab to its raw
 * text and back, to titles in the language stored under "dil", and to the page shown with the AI
 * switch on or off. The Hub test drives setTab() and collects what tabChanged reports.
 */
#include "base/Features.h"
#include "main/Hub.h"

#include "platform/Defaults.h"
#include "support/TestHome.h"


#include <gtest/gtest.h>

class HubTabsTest : public HomeTest {};

TEST_F(HubTabsTest, RawValuesTitlesAndUnknownTexts)
{
    const QStringList raws{"chat", "ai", "mac", "look", "settings", "belly"};
    ASSERT_EQ(HubTabs::all().size(), raws.size());
    // Both lists are walked by index, so this fixes the order of all() as well as the texts; the
    // size check above keeps both indexes in range.
    for (int i = 0; i < raws.size(); ++i) {
        EXPECT_EQ(HubTabs::rawValue(HubTabs::all()[i]), raws[i]);
        EXPECT_EQ(HubTabs::fromRawValue(raws[i]), HubTabs::all()[i]);
    }
    for (const char* other : {"", "Belly", "bellyy", "sohbet"})
        EXPECT_FALSE(HubTabs::fromRawValue(other).has_value()) << other;

    Defaults::standard().set("dil", "tr");
    EXPECT_EQ(HubTabs::title(HubTab::belly), QString("Karın"));
    EXPECT_EQ(HubTabs::title(HubTab::ai), QString("Yapay zekâ"));
    EXPECT_EQ(HubTabs::title(HubTab::machine), QString("Bilgisayar"));
    Defaults::standard().set("dil", "en");
    EXPECT_EQ(HubTabs::title(HubTab::belly), QString("Belly"));
    EXPECT_EQ(HubTabs::title(HubTab::machine), QString("Computer"));
    Defaults::standard().set("dil", "fr");
    EXPECT_EQ(HubTabs::title(HubTab::machine), QString("Ordinateur"));
}

TEST(Hub, StartsOnTheBellyAndPublishesChangesOnly)
{
    Hub hub(false);
    EXPECT_EQ(hub.tab(), HubTab::belly);
    QList<HubTab> seen;
    QObject::connect(&hub, &Hub::tabChanged, [&](HubTab tab) { seen << tab; });
    // Belly is already current, so this emits nothing; of the three calls only the first one to
    // chat reaches seen.
    hub.setTab(HubTab::belly);
    hub.setTab(HubTab::chat);
    hub.setTab(HubTab::chat);
    EXPECT_EQ(seen, QList<HubTab>({HubTab::chat}));
    EXPECT_EQ(hub.tab(), HubTab::chat);
}

TEST(Hub, VisiblePageNeedsTheAISwitchOnlyForChatAndAI)
{
    for (bool ai : {false, true}) {
        for (HubTab tab : {HubTab::machine, HubTab::look, HubTab::settings, HubTab::belly})
            EXPECT_EQ(HubTabs::visible(tab, ai), tab);
        for (HubTab tab : {HubTab::chat, HubTab::ai})
            EXPECT_EQ(HubTabs::visible(tab, ai), ai ? tab : HubTab::belly);
    }
}

