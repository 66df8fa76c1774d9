// The chat page through the real composition root: with the AI switch on,
// Super+Alt+J opens it and a question typed there reaches the provider and
// its answer shows; with it off the page and its menu item are absent.
#include "support/WidgetTestMain.h"

#include "ai/AIKeys.h"
#include "ai/AIServer.h"
#include "app/AppDelegate.h"
#include "chat/Chat.h"
#include "chat/views/CommandView.h"
#include "main/views/HubPopover.h"
#include "main/views/HubView.h"
#include "main/views/ShellParts.h"
#include "platform/Defaults.h"
#include "ui/PaintedButton.h"

#include "support/FakeProvider.h"
#include "support/LaunchedApp.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>

using namespace widgettest;

namespace {

class ChatPage : public LaunchedApp {
protected:
    void SetUp() override
    {
        Defaults& s = Defaults::standard();
        s.set("dil", "en");
        s.set("kurulumTamam", true);
        s.set("sartlarKabul", "2026-10");
        s.set("yenilikler-1.0", true);
        s.set(AIKeys::providerKey, "zumbak");
        m_savedService = AIServer::url();
        AIServer::setUrl(fake.base());
        fake.fallback = [](const FakeProvider::Exchange&) {
            return FakeProvider::message({FakeProvider::text("Merhaba, buradayım.")}, "end_turn");
        };
    }
    void TearDown() override
    {
        LaunchedApp::TearDown();
        AIServer::setUrl(m_savedService);
    }
    FakeProvider fake;

private:
    QString m_savedService;
};

TEST_F(ChatPage, SuperAltJOpensThePageAndAQuestionIsAnswered)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    options.ai = true;
    options.hotKeys = true;
    build();
    delegate->shell().setAskCard({}, {}, {});
    launch();
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "super+alt+j"}), 0);
    HubPopover* popover = delegate->popover();
    ASSERT_TRUE(until([&] { return popover && popover->isShown(); }));
    EXPECT_EQ(popover->view()->shown(), HubTab::chat);
    auto* page = qobject_cast<CommandView*>(popover->view()->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->settingsShown());

    page->field()->setFocus();
    page->field()->insertPlainText("Nasılsın?");
    page->sendButton()->click();
    ASSERT_TRUE(until([&] { return page->answerLabel()->isVisible(); }, 30000));
    EXPECT_EQ(page->answerLabel()->text(), "Merhaba, buradayım.");
    EXPECT_EQ(page->text(), "");
    ASSERT_FALSE(fake.exchanges.isEmpty());
    EXPECT_TRUE(fake.exchanges.last().body.contains("Nas\\u0131ls\\u0131n?") || fake.exchanges.last().body.contains("Nasılsın?"));
}

TEST_F(ChatPage, WithoutAITheChatIsAbsent)
{
    options.ai = false;
    build();
    launch();
    delegate->shell().run("openSettings");
    HubView* view = delegate->popover()->view();
    EXPECT_FALSE(view->offers(HubTab::chat));
    EXPECT_FALSE(delegate->shell().handles("toggleTalkPanel"));
    EXPECT_EQ(view->findChild<CommandView*>(), nullptr);
}

} // namespace

NOMLET_WIDGET_TEST_MAIN
