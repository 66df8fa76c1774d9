#include "main/Module.h"
#include "main/Sounds.h"
#include "main/Timers.h"
#include "main/views/KeysShell.h"
#include "main/views/ShellParts.h"
#include "mascot/views/Bubble.h"
#include "platform/Defaults.h"

#include "support/FakeDesktop.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/WidgetTestMain.h"

#include <QAction>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <vector>

using namespace widgettest;

namespace {

// A module that brings a key of its own, as the voice module brings
// Super+Alt+L.
class KeyedModule : public Module {
public:
    explicit KeyedModule(ShellParts& parts)
        : m_parts(parts)
    {
    }
    void declare() override
    {
        m_parts.addGlobalKey({'l', QStringLiteral("Super+Alt+L"), QStringLiteral("startPushToTalk"),
                              QStringLiteral("endPushToTalk"), true});
    }

private:
    ShellParts& m_parts;
};

// The frame with its keys module and, when asked, the module that brings
// Super+Alt+L; launched as the program launches.
struct Frame {
    Frame(bool withKeyedModule)
    {
        parts = std::make_unique<ShellParts>(ShellParts::Given{prompter, {}, timers, fake.desktop(), {}, {},
                                                               &Defaults::standard(), false},
                                             sounds, bubble);
        modules.push_back(std::make_unique<KeysShell>(*parts, true));
        if (withKeyedModule)
            modules.push_back(std::make_unique<KeyedModule>(*parts));
        for (const char* action : {"toggleBelly", "startPushToTalk", "endPushToTalk"})
            parts->addAction(QString::fromLatin1(action), [this, action](QAction*) { ran << QString::fromLatin1(action); });
        for (const auto& module : modules)
            module->declare();
        for (const auto& module : modules)
            module->launch();
        for (const ShellParts::LaunchStep& step : parts->launchSteps())
            step.run();
    }
    ~Frame()
    {
        while (!modules.empty())
            modules.pop_back();
    }

    std::shared_ptr<FakePrompter> prompter = std::make_shared<FakePrompter>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    FakeDesktop fake;
    Sounds sounds{Defaults::standard()};
    Bubble bubble;
    std::unique_ptr<ShellParts> parts;
    std::vector<std::unique_ptr<Module>> modules;
    QStringList ran;
};

bool press(const char* keys)
{
    return QProcess::execute("xdotool", {"key", QString::fromLatin1(keys)}) == 0;
}

} // namespace

// A global key exists only with the module that declares it: without it
// Super+Alt+L is not grabbed at all, and with it the key runs its actions.
TEST(GlobalKeys, AKeyIsGrabbedOnlyWhileItsModuleIsThere)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    TestHome home;
    {
        Frame frame(false);
        EXPECT_EQ(frame.parts->globalKeys().size(), 1);
        // The belly key pressed after it marks when the L would have arrived.
        ASSERT_TRUE(press("super+alt+l"));
        ASSERT_TRUE(press("super+alt+k"));
        ASSERT_TRUE(until([&] { return frame.ran.contains("toggleBelly"); }));
        EXPECT_EQ(frame.ran, QStringList{"toggleBelly"});
    }
    Frame frame(true);
    ASSERT_TRUE(press("super+alt+l"));
    ASSERT_TRUE(until([&] { return frame.ran.contains("endPushToTalk"); }));
    EXPECT_EQ(frame.ran, QStringList({"startPushToTalk", "endPushToTalk"}));
}
NOMLET_WIDGET_TEST_MAIN

TEST(GlobalKeysLaunch, StepsPlacedByNameStandBesideTheirNeighboursInTheOrderDeclared)
{
    Frame frame(false);
    ShellParts& parts = *frame.parts;
    parts.addLaunchStep(ShellParts::after("talkHotKeys"), "b", [] {});
    parts.addLaunchStep(ShellParts::after("b"), "b2", [] {});
    parts.addLaunchStep(ShellParts::after("talkHotKeys"), "c", [] {});
    parts.addLaunchStep(ShellParts::before("talkHotKeys"), "a", [] {});
    parts.addLaunchStep({.at = 1, .after = "nobody"}, "first", [] {});
    QStringList names;
    for (const ShellParts::LaunchStep& step : parts.launchSteps())
        names << step.name;
    const qsizetype keys = names.indexOf("talkHotKeys");
    ASSERT_GT(keys, 0);
    EXPECT_EQ(names.mid(keys, 4), QStringList({"talkHotKeys", "b", "b2", "c"}));
    EXPECT_LT(names.indexOf("a"), keys);
    EXPECT_LT(names.indexOf("first"), keys); // its neighbour never came: by its number
}
