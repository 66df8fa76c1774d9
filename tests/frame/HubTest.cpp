/*
 * Checks how the hub orders its declared pages, finds them by raw value, announces tab changes and
 * falls back when a page needs the AI switch. The helpers declare one fixed set of six pages,
 * which the ordering and visibility tests share. The flag given to the Hub constructor is the
 * state of the AI switch.
 */
#include "frame/Hub.h"

#include <gtest/gtest.h>

namespace {

constexpr HubTab kChat{"chat"};
constexpr HubTab kAI{"ai"};
constexpr HubTab kMachine{"mac"};
constexpr HubTab kLook{"look"};

// The title is a function that upper-cases the raw value, so a test can tell from "MAC" that the
// hub asked the page for its title.
HubPage page(HubTab tab, HubPlace place, bool needsAI = false)
{
    return {.tab = tab, .title = [tab] { return tab.rawValue().toUpper(); }, .place = place, .needsAI = needsAI};
}

// The pages as modules declare them, in the order of the module list.
void declareAll(Hub& hub)
{
    // The numbers alone give ai 20, mac 30, settings 50 and home 90. look then goes right behind
    // mac, and chat right before ai. The calls come in a different order, so the result cannot be
    // mere order of declaration.
    hub.declare(page(HubTabs::settings, {.order = 50}));
    hub.declare(page(kMachine, {.order = 30}));
    hub.declare(page(kAI, {.order = 20}, true));
    hub.declare(page(HubTabs::home, {.order = 90}));
    hub.declare(page(kLook, {.after = kMachine}));
    hub.declare(page(kChat, {.before = kAI}, true));
}

} // namespace

TEST(Hub, PlacesDeclaredPagesByNumberAndByNeighbourAndFindsThemByRawValue)
{
    Hub hub(false);
    declareAll(hub);
    const QStringList raws{"chat", "ai", "mac", "look", "settings", "belly"};
    ASSERT_EQ(hub.all().size(), raws.size());
    for (int i = 0; i < raws.size(); ++i) {
        EXPECT_EQ(hub.all()[i].rawValue(), raws[i]);
        EXPECT_EQ(hub.fromRawValue(raws[i]), hub.all()[i]);
    }
    // Raw values match whole and with their case: a longer word or a capital letter finds nothing.
    for (const char* other : {"", "Belly", "bellyy", "sohbet"})
        EXPECT_FALSE(hub.fromRawValue(other).has_value()) << other;
    EXPECT_EQ(hub.title(kMachine), QString("MAC"));
    EXPECT_EQ(hub.title(HubTab("elsewhere")), QString());

    // A second declaration of a page changes nothing; a missing neighbour
    // leaves the page at its number.
    hub.declare(page(kChat, {.order = 99}));
    // 60 falls between settings at 50 and home at 90, which makes it index 5.
    hub.declare(page(HubTab("news"), {.order = 60, .after = HubTab("gone")}));
    EXPECT_EQ(hub.all().indexOf(kChat), 0);
    EXPECT_EQ(hub.all().indexOf(HubTab("news")), 5);
}

TEST(Hub, StartsOnTheHomePageAndPublishesChangesOnly)
{
    // No page is declared here: the current tab starts at home and can be set without a
    // declaration.
    Hub hub(false);
    EXPECT_EQ(hub.tab(), HubTabs::home);
    QList<HubTab> seen;
    QObject::connect(&hub, &Hub::tabChanged, [&](HubTab tab) { seen << tab; });
    // Setting the tab that is already current emits nothing, so of these three calls just the
    // first switch to chat is seen.
    hub.setTab(HubTabs::home);
    hub.setTab(kChat);
    hub.setTab(kChat);
    EXPECT_EQ(seen, QList<HubTab>({kChat}));
    EXPECT_EQ(hub.tab(), kChat);
}

// visible returns the tab itself when it may be shown. A page declared with needsAI turns into the
// home page while the switch is off.
TEST(Hub, VisiblePageNeedsTheAISwitchOnlyForPagesThatSaySo)
{
    for (bool ai : {false, true}) {
        Hub hub(ai);
        declareAll(hub);
        for (HubTab tab : {kMachine, kLook, HubTabs::settings, HubTabs::home})
            EXPECT_EQ(hub.visible(tab), tab);
        for (HubTab tab : {kChat, kAI})
            EXPECT_EQ(hub.visible(tab), ai ? tab : HubTabs::home);
    }
}
