// The chat in the running program: the memory action, the built-in chips
// following the interface language, and the request texts built from what
// the other modules and the desktop say at the moment of asking.
#include "support/WidgetTestMain.h"
#include "base/Features.h"

#include "ai/Brain.h"
#include "ai/MemoryFile.h"
#include "chat/Chat.h"
#include "chat/views/ChatModule.h"
#include "frame/Sounds.h"
#include "frame/Timers.h"
#include "daily/Care.h"
#include "frame/views/FrameParts.h"
#include "mascot/views/Bubble.h"
#include "platform/Defaults.h"
#include "platform/Paths.h"

#include "support/FakeDesktop.h"
#include "support/FakeOpener.h"
#include "privacy/Privacy.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace widgettest;

// Builds the chat module on fakes for the desktop, opener, prompter and timers. Member order
// matters: the module is declared last and so destroyed first, while the frame parts, brains and
// care it was given still exist. The test home comes first and outlives the rest.
class ChatModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the module exists, so the tests start from English whatever the default
        // language is.
        raw(Defaults::standard()).set("dil", "en");
        Paths::makePrivateDir(Paths::dataDir());
        parts = std::make_unique<FrameParts>(FrameParts::Given{std::make_shared<FakePrompter>(), opener,
                                                               std::make_shared<ManualTimers>(), fake.desktop(), {}, {},
                                                               &Defaults::standard(), Features::ai},
                                             sounds, bubble);
        // No other module runs here to offer Care, so the fixture publishes it by hand, ahead of
        // declare() and link().
        parts->services().publish<Care>(care);
        module = std::make_unique<ChatModule>(*parts, brain, helper);
        module->declare();
        module->link();
    }

    TestHome home;
    FakeDesktop fake;
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();
    Sounds sounds{Defaults::standard()};
    Bubble bubble;
    Care care{Defaults::standard()};
    std::unique_ptr<FrameParts> parts;
    Privacy shield{&Defaults::standard()};
    Brain brain{shield, Defaults::standard(), Brain::Setup{.ai = Features::ai}};
    Brain helper{shield, Defaults::standard(), Brain::Setup{.ai = Features::ai}};
    std::unique_ptr<ChatModule> module;
};

TEST_F(ChatModuleTest, TheMemoryActionMakesTheFileAndOpensIt)
{
    const QString path = Paths::dataDir() + "/hafiza.txt";
    // Makes sure the file found later was created by the action and not left over from the setup.
    ASSERT_FALSE(QFileInfo::exists(path));
    parts->run("memory");
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(opener->opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    // Comparing addresses shows that other modules reach the module's own memory and chat, not
    // second instances with separate state.
    EXPECT_EQ(parts->services().find<MemoryFile>(), &module->memory());
    EXPECT_EQ(parts->services().find<Chat>(), &module->chat());
}

TEST_F(ChatModuleTest, ChipsFollowTheLanguageAtOnce)
{
    EXPECT_EQ(module->chat().modes().first().name, QString("Screenshot report"));
    raw(Defaults::standard()).set("dil", "tr");
    // The module is neither rebuilt nor told of the change; asking for the modes again is enough
    // to get the new names.
    EXPECT_EQ(module->chat().modes().first().name, QString("Ekran görüntüsü raporu"));
}

TEST_F(ChatModuleTest, RequestTextsReadTheMomentOfAsking)
{
    EXPECT_TRUE(module->systemPrompt().contains("bunlara uy):\n(henüz boş)\n"));
    // The note goes straight into the memory file's store, and the next prompt must show it in
    // place of the placeholder, so the text cannot be built once and kept.
    ASSERT_TRUE(module->memory().store({"elle yazılan not"}).ok());
    EXPECT_TRUE(module->systemPrompt().contains("bunlara uy):\n- elle yazılan not\n"));

    // The listed window carries this test's own process id and is marked as focused through its
    // number, 7. That makes the program itself the front application, which the status words as
    // talking with the user.
    fake.windows->listed = {{7, int(QCoreApplication::applicationPid()), "nomlet", "Nomlet", ""}};
    fake.windows->focused = 7;
    const QStringList lines = module->liveStatus().split('\n');
    // Stops the test before the fixed positions below could reach past the end. Lines count from 0
    // with the status heading first, so index 6 is the seventh line.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[6].startsWith("Önde açık uygulama: Nomlet (seninle konuşuyor). ")) << lines[6].toStdString();
    EXPECT_TRUE(lines[3].startsWith("Yerin: ekranın ")) << lines[3].toStdString();
}

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
