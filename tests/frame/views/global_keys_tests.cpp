#include "frame/Module.h"
#include "frame/Sounds.h"
#include "frame/Timers.h"
#include "frame/views/KeysModule.h"
#include "frame/views/FrameParts.h"
#include "mascot/views/Bubble.h"
#include "platform/Defaults.h"

#include "support/CriticalLines.h"
#include "support/FakeDesktop.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/WidgetTestMain.h"

#include <QAction>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <type_traits>
#include <vector>

using namespace widgettest;

namespace {

// A module that brings a key of its own, as the voice module brings
// Super+Alt+L.
class KeyedModule : public Module {
public:
    explicit KeyedModule(FrameParts& parts)
        : m_parts(parts)
    {
    }
    void declare() override
    {
        m_parts.addGlobalKey({'l', QStringLiteral("Super+Alt+L"), QStringLiteral("startPushToTalk"),
                              QStringLiteral("endPushToTalk"), true});
    }

private:
    FrameParts& m_parts;
};

// The frame with its keys module and, when asked, the module that brings
// Super+Alt+L; launched as the program launches.
struct Frame {
    Frame(bool withKeyedModule)
    {
        parts = std::make_unique<FrameParts>(FrameParts::Given{prompter, {}, timers, fake.desktop(), {}, {},
                                                               &Defaults::standard(), false},
                                             sounds, bubble);
        modules.push_back(std::make_unique<KeysModule>(*parts, true));
        if (withKeyedModule)
            modules.push_back(std::make_unique<KeyedModule>(*parts));
        for (const char* action : {"toggleBelly", "startPushToTalk", "endPushToTalk"})
            parts->addAction(QString::fromLatin1(action), [this, action](QAction*) { ran << QString::fromLatin1(action); });
        for (const auto& module : modules)
            module->declare();
        for (const auto& module : modules)
            module->launch();
        for (const FrameParts::Step& step : parts->launchSteps())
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
    std::unique_ptr<FrameParts> parts;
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
    FrameParts& parts = *frame.parts;
    constexpr LaunchStep keys = KeysModule::Steps::talkHotKeys;
    constexpr LaunchStep a{"a"}, b{"b"}, b2{"b2"}, c{"c"};
    parts.addLaunchStep(FrameParts::after(keys), b, [] {});
    parts.addLaunchStep(FrameParts::after(b), b2, [] {});
    parts.addLaunchStep(FrameParts::after(keys), c, [] {});
    parts.addLaunchStep(FrameParts::before(keys), a, [] {});
    parts.addLaunchStep(1, LaunchStep{"first"}, [] {});
    QStringList names;
    for (const FrameParts::Step& step : parts.launchSteps())
        names << step.name;
    const qsizetype at = names.indexOf("talkHotKeys");
    ASSERT_GT(at, 1);
    EXPECT_EQ(names.mid(at, 4), QStringList({"talkHotKeys", "b", "b2", "c"}));
    EXPECT_EQ(names.mid(at - 1, 1), QStringList{"a"});
    EXPECT_EQ(names.first(), "first");
}

// A neighbour is named by its owner's constant: a text does not compile
// (`after("telemetri")`). A step beside a name no module added (made by hand,
// or its owner left out of the program) never runs, least of all first,
// before the defaults are registered; the log says so.
TEST(GlobalKeysLaunch, AStepBesideANeighbourNoModuleAddedIsRefusedLoudly)
{
    static_assert(!std::is_convertible_v<const char*, LaunchStep>);
    static_assert(!std::is_invocable_v<decltype(&LaunchSteps::after), const char*>);
    static_assert(!std::is_invocable_v<decltype(&LaunchSteps::before), QString>);

    Frame frame(false);
    FrameParts& parts = *frame.parts;
    CriticalLines critical;
    constexpr LaunchStep greet{"greet"};
    parts.addLaunchStep(FrameParts::after(LaunchStep{"telemetri"}), greet, [] {});
    parts.addLaunchStep(FrameParts::after(greet), LaunchStep{"greetAgain"}, [] {});
    parts.addLaunchStep(FrameParts::before(LaunchStep{"nobody"}), LaunchStep(), [] {});
    parts.addLaunchStep(FrameParts::after(KeysModule::Steps::bellyHotKey), LaunchStep{"kept"}, [] {});
    QStringList names; // the unnamed step would show as ""
    for (const FrameParts::Step& step : parts.launchSteps())
        names << step.name;
    EXPECT_EQ(names, QStringList({"talkHotKeys", "bellyHotKey", "kept"}));
    ASSERT_EQ(critical.lines().size(), 3) << critical.lines().join("\n").toStdString();
    EXPECT_TRUE(critical.lines().filter("\"greet\" is placed after \"telemetri\"").size() == 1)
        << critical.lines().join("\n").toStdString();
    EXPECT_TRUE(critical.lines().filter("\"greetAgain\" is placed after \"greet\"").size() == 1);
    EXPECT_TRUE(critical.lines().filter("before \"nobody\"").size() == 1);
}
