// The chat page through the real composition root: with the AI switch on,
// Super+Alt+J opens it and a question typed there reaches the provider and
// its answer shows; with it off the page and its menu item are absent.
#include "belly/BellyPages.h"
#include "ai/AIPages.h"
#include "chat/ChatPages.h"
#include "support/WidgetTestMain.h"
#include "support/WindowManager.h"

#include "ai/AIKeys.h"
#include "ai/AIServer.h"
#include "app/AppDelegate.h"
#include "chat/Chat.h"
#include "chat/views/CommandView.h"
#include "frame/views/HubPopover.h"
#include "frame/views/HubView.h"
#include "frame/views/FrameParts.h"
#include "platform/Defaults.h"
#include "ai/views/AISettingsView.h"
#include "belly/Store.h"
#include "belly/views/BellyView.h"
#include "chat/views/WhatsNewCard.h"
#include "frame/views/HubModule.h"
#include "frame/views/SettingsView.h"
#include "ui/MenuBox.h"
#include "ui/PaintedButton.h"
#include "ui/PanelHeader.h"
#include "ui/PillLabel.h"
#include "ui/SymbolButton.h"
#include "ui/ToggleSwitch.h"

#include "support/FakeProvider.h"
#include "support/LaunchedApp.h"
#include "support/SettingsTestDoor.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>

using namespace widgettest;

namespace {

class ChatPage : public LaunchedApp {
protected:
    void SetUp() override
    {
        pastFirstRun();
        Defaults& s = Defaults::standard();
        raw(s).set("yenilikler-1.0", true);
        raw(s).set(AIKeys::providerKey, "zumbak");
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

    HubView* open(const QString& tab)
    {
        delegate->hubModule().showHub(tab);
        HubPopover* popover = delegate->popover();
        EXPECT_TRUE(until([&] { return popover && popover->isShown(); }));
        return popover->view();
    }
    void closeHub()
    {
        delegate->popover()->hide();
        spin();
    }
    Chat& chat() { return *delegate->frame().services().find<Chat>(); }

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
    delegate->frame().setAskCard({}, {}, {});
    launch();
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "super+alt+j"}), 0);
    HubPopover* popover = delegate->popover();
    ASSERT_TRUE(until([&] { return popover && popover->isShown(); }));
    EXPECT_EQ(popover->view()->shown(), ChatPages::chat);
    auto* page = qobject_cast<CommandView*>(popover->view()->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->settingsShown());

    page->field()->setFocus();
    page->field()->insertPlainText("Nasılsın?");
    page->sendButton()->click();
    ASSERT_TRUE(until([&] { return page->answerLabel()->isVisible(); }));
    EXPECT_EQ(page->answerLabel()->text(), "Merhaba, buradayım.");
    EXPECT_EQ(page->text(), "");
    ASSERT_FALSE(fake.exchanges.isEmpty());
    EXPECT_TRUE(fake.exchanges.last().body.contains("Nas\\u0131ls\\u0131n?") || fake.exchanges.last().body.contains("Nasılsın?"));
}

TEST_F(ChatPage, TheAIPageIsThePanelOnItsSettingsFaceAndStartsTheChatAfresh)
{
    options.ai = true;
    launch();
    HubView* view = open("ai");
    ASSERT_EQ(view->shown(), AIPages::ai);
    auto* page = qobject_cast<CommandView*>(view->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->settingsShown());
    EXPECT_EQ(page->header()->eyebrowLabel()->text(), "AI");
    EXPECT_EQ(page->header()->titleLabel()->text(), "Connections");
    EXPECT_FALSE(page->switcher()->isVisible());
    EXPECT_EQ(page->strip(), nullptr);

    // A fresh start asked for there (here by a new language) forgets the
    // conversation and the chat's answer.
    auto* settings = page->findChild<AISettingsView*>();
    ASSERT_NE(settings, nullptr);
    chat().setAnswer("an old answer");
    const int german = settings->languageBox()->findData("de");
    ASSERT_GE(german, 0);
    settings->languageBox()->setCurrentIndex(german);
    emit settings->languageBox()->activated(german);
    EXPECT_EQ(chat().answer(), "");
}

// The keys are read after start: the page asks again when the hub opens.
TEST_F(ChatPage, OpeningTheHubAsksAgainWhetherTheChatCanAnswer)
{
    options.ai = true;
    launch();
    chat().setReady(false);
    HubView* view = open("chat");
    auto* page = qobject_cast<CommandView*>(view->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(chat().ready());
    EXPECT_FALSE(page->settingsShown());
    EXPECT_TRUE(page->talkFace()->isVisible());
}

TEST_F(ChatPage, TheFirstOpeningsShowTheNewsUntilGotIt)
{
    options.ai = true;
    launch();
    raw(Defaults::standard()).set("yenilikler-1.0", false);
    HubView* view = open("belly");
    EXPECT_EQ(view->shown(), ChatPages::chat);
    auto* page = qobject_cast<CommandView*>(view->currentPage());
    ASSERT_NE(page, nullptr);
    auto* news = page->findChild<WhatsNewCard*>();
    ASSERT_NE(news, nullptr);
    EXPECT_TRUE(news->isVisible());

    // "Try it" only fills the field; the page stays.
    news->tryButton()->click();
    spin();
    EXPECT_EQ(page->text(), WhatsNewCard::slidesExample());
    EXPECT_EQ(view->shown(), ChatPages::chat);
    EXPECT_TRUE(fake.exchanges.isEmpty());

    news->languageButton()->click();
    EXPECT_TRUE(until([&] { return view->shown() == HubTabs::settings; }));
    closeHub();
    open("belly");
    EXPECT_TRUE(until([&] { return view->shown() == ChatPages::chat; }));

    news->gotItButton()->click();
    EXPECT_FALSE(news->isVisible());
    EXPECT_EQ(Defaults::standard().boolean("yenilikler-1.0"), true);
    closeHub();
    open("belly");
    spin();
    EXPECT_EQ(view->shown(), BellyPages::belly);
}

TEST_F(ChatPage, BellyItemsSentToTheChatAreAttachedAndThePageOpens)
{
    options.ai = true;
    launch();
    const QString path = home.desktop() + "/notes.txt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello");
    file.close();
    bool eaten = false;
    delegate->store().eat({path}, [&](const QList<EatenFile>&) { eaten = true; });
    ASSERT_TRUE(until([&] { return eaten; }));
    ASSERT_EQ(delegate->store().files().size(), 1);
    const EatenFile item = delegate->store().files().first();

    HubView* view = open("belly");
    auto* belly = qobject_cast<BellyView*>(view->currentPage());
    ASSERT_NE(belly, nullptr);
    std::unique_ptr<QMenu> menu(belly->contextMenu(item));
    QAction* toChat = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == "Add to chat")
            toChat = a;
    ASSERT_NE(toChat, nullptr);
    toChat->trigger();
    EXPECT_EQ(chat().attachments(), QList<QUrl>{QUrl::fromLocalFile(item.location())});
    EXPECT_TRUE(until([&] { return view->shown() == ChatPages::chat; }));
}

// The attachments' door in the running program: a secret place and a key
// attached to a question reach the provider only as their refusal.
TEST_F(ChatPage, AttachedSecretsReachTheProviderOnlyAsTheirRefusal)
{
    options.ai = true;
    launch();
    const QString aws = home.write(".aws/credentials", "GIZLI-AWS");
    const QString key = home.write("Desktop/sunucu.txt", "-----BEGIN RSA PRIVATE KEY-----\nGIZLI-PEM\n");
    const QString report = home.write("Desktop/rapor.txt", "ACIK-RAPOR");
    chat().attach({QUrl::fromLocalFile(aws), QUrl::fromLocalFile(key), QUrl::fromLocalFile(report)});
    auto* page = qobject_cast<CommandView*>(open("chat")->currentPage());
    ASSERT_NE(page, nullptr);
    page->field()->insertPlainText("Bunlara bak.");
    page->sendButton()->click();
    ASSERT_TRUE(until([&] { return page->answerLabel()->isVisible(); }));
    ASSERT_FALSE(fake.exchanges.isEmpty());
    const QByteArray body = fake.exchanges.last().body;
    EXPECT_FALSE(body.contains("GIZLI")) << body.constData();
    EXPECT_TRUE(body.contains("ACIK-RAPOR")) << body.constData();
    EXPECT_TRUE(body.contains("- credentials: ")) << body.constData();
}

TEST_F(ChatPage, TheSettingsPageHasAnAISection)
{
    options.ai = true;
    launch();
    delegate->frame().run("openSettings");
    auto* page = delegate->popover()->view()->findChild<SettingsView*>();
    ASSERT_NE(page, nullptr);
    for (const char* key : {"sesliOku", "otomatikAd", "sabahOzeti", "tamYetki"}) {
        auto* toggle = page->findChild<ToggleSwitch*>(key);
        ASSERT_NE(toggle, nullptr) << key;
        EXPECT_FALSE(toggle->isChecked()) << key;
    }
    page->findChild<ToggleSwitch*>("tamYetki")->click();
    EXPECT_EQ(Defaults::standard().boolean("tamYetki"), true);
    // Naming by AI asks for a setup only while no connection can answer.
    delegate->bubble().hide();
    page->findChild<ToggleSwitch*>("otomatikAd")->click();
    spin();
    EXPECT_NE(delegate->bubble().text(), "Set up the AI first.");
    page->findChild<ToggleSwitch*>("otomatikAd")->click();
    AIServer::setUrl(QString());
    raw(Defaults::standard()).set(AIKeys::providerKey, "claude");
    page->findChild<ToggleSwitch*>("otomatikAd")->click();
    spin();
    EXPECT_EQ(delegate->bubble().text(), "Set up the AI first.");

    auto* mode = page->findChild<MenuBox*>("otomatikMod");
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->count(), 1 + chat().modes().size());
    EXPECT_EQ(mode->itemText(0), "Do nothing");
    EXPECT_EQ(mode->itemText(1), chat().modes().first().name);
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    EXPECT_EQ(Defaults::standard().string("otomatikMod"), chat().modes().first().name);
    // A new mode is offered at once.
    chat().addMode("Weekly", "Sum up my week");
    spin();
    EXPECT_EQ(mode->itemText(mode->count() - 1), "Weekly");
    EXPECT_EQ(mode->currentText(), chat().modes().first().name);
    EXPECT_NE(page->findChild<PillLabel*>("memory"), nullptr);
}

// A user's session under a window manager, saved as build/artifacts/chat-series-*.png:
// the page opened from the menu, a file dropped on it, a tool call's steps,
// the answer, the switcher open and a fresh conversation.
TEST_F(ChatPage, ASessionFromTheMenuToAFreshConversation)
{
    if (!WindowManager::installed())
        GTEST_SKIP() << "openbox is needed";
    WindowManager manager;
    ASSERT_TRUE(manager.start());
    options.ai = true;
    fake.queue(FakeProvider::message({FakeProvider::toolUse("t1", "masaustunu_listele")}, "tool_use"));
    FakeProvider::Reply held = FakeProvider::message({FakeProvider::text("Your desktop holds one report: report.txt.")},
                                                     "end_turn");
    held.hold = true;
    fake.queue(held);
    launch();
    HubPopover* popover = delegate->popover();
    const auto save = [&](const QString& state) {
        spin(250);
        const QString output = QStringLiteral(NOMLET_BINARY_DIR "/artifacts/chat-series-%1.png").arg(state);
        QDir().mkpath(QFileInfo(output).absolutePath());
        EXPECT_TRUE(popover->grab().toImage().save(output, "PNG"));
        std::printf("%s\n", qPrintable(output));
    };

    delegate->frame().buildMenu();
    QAction* item = nullptr;
    for (QAction* a : delegate->frame().menu()->actions())
        if (a->text().startsWith("Chat"))
            item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(until([&] { return popover->isShown(); }));
    auto* page = qobject_cast<CommandView*>(popover->view()->currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->settingsShown());
    save("1-opened");

    const QString file = home.desktop() + "/report.txt";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("quarterly numbers");
    out.close();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    const QPoint at(page->width() / 2, 200);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &drop);
    ASSERT_EQ(chat().attachments().size(), 1);
    save("2-dropped");

    page->field()->insertPlainText("What is on my desktop?");
    page->sendButton()->click();
    ASSERT_TRUE(fake.waitForRequests(2));
    ASSERT_TRUE(until([&] { return !chat().steps().isEmpty(); }));
    EXPECT_TRUE(page->progressArea()->isVisible());
    save("3-steps");

    fake.release();
    ASSERT_TRUE(until([&] { return page->answerLabel()->isVisible(); }));
    EXPECT_EQ(page->answerLabel()->text(), "Your desktop holds one report: report.txt.");
    save("4-answer");

    page->switcher()->click();
    QMenu* menu = nullptr;
    ASSERT_TRUE(until([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    spin(250);
    {
        const QString output = QStringLiteral(NOMLET_BINARY_DIR "/artifacts/chat-series-5-switcher.png");
        // The menu is a window of its own: the screen holds both.
        EXPECT_TRUE(popover->screen()->grabWindow(0).save(output, "PNG"));
        std::printf("%s\n", qPrintable(output));
    }
    menu->close();

    page->newChatButton()->click();
    EXPECT_EQ(chat().answer(), "");
    EXPECT_TRUE(chat().attachments().isEmpty());
    save("6-fresh");
}

TEST_F(ChatPage, WithoutAITheChatIsAbsent)
{
    options.ai = false;
    build();
    launch();
    delegate->frame().run("openSettings");
    HubView* view = delegate->popover()->view();
    EXPECT_FALSE(view->offers(ChatPages::chat));
    EXPECT_FALSE(delegate->frame().handles("toggleTalkPanel"));
    EXPECT_EQ(view->findChild<CommandView*>(), nullptr);
    EXPECT_EQ(view->findChild<ToggleSwitch*>("sesliOku"), nullptr);
}

} // namespace

NOMLET_WIDGET_TEST_MAIN

// The what's-new card takes much of the page: a run's progress with its Stop
// and then the answer with "New chat" are scrolled into view under it, and
// a wheel turned over the answer where its own box has no more to scroll
// moves the page, back up to the card.
TEST_F(ChatPage, UnderTheNewsTheAnswerAndItsButtonsComeIntoView)
{
    options.ai = true;
    // Long, and asking back, so that it stays in the chat and scrolls in its own box.
    const QString answer = QString("Here is what I found in a long line of text. ").repeated(25) + "Shall I go on?";
    FakeProvider::Reply held = FakeProvider::message({FakeProvider::text(answer)}, "end_turn");
    held.hold = true;
    fake.queue(held);
    launch();
    raw(Defaults::standard()).set("yenilikler-1.0", false);
    HubView* view = open("chat");
    auto* page = qobject_cast<CommandView*>(view->currentPage());
    ASSERT_NE(page, nullptr);
    auto* news = page->findChild<WhatsNewCard*>();
    ASSERT_TRUE(news && news->isVisible());
    auto* scroll = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    const auto inView = [&](QWidget* w) {
        const QRect seen(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
        return w->isVisible() && seen.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
    };

    page->field()->insertPlainText("What is new?");
    page->sendButton()->click();
    ASSERT_TRUE(fake.waitForRequests(1));
    EXPECT_TRUE(until([&] { return inView(page->stopButton()); })) << "Stop below the fold";
    fake.release();
    ASSERT_TRUE(until([&] { return page->answerLabel()->isVisible(); }));
    const auto answerInView = [&] { return inView(page->answerArea()) && inView(page->newChatButton()); };
    EXPECT_TRUE(until(answerInView)) << "the answer or New chat below the fold";
    spin(500);
    EXPECT_TRUE(answerInView()) << "the answer's box grew below the fold";
    EXPECT_TRUE(news->isVisible());

    // The real wheel over the answer, at the top of its own box, scrolls the page up.
    const int scrolled = scroll->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    const QPoint over = page->answerLabel()->mapToGlobal(page->answerLabel()->rect().center());
    QProcess::execute("xdotool", {"mousemove", QString::number(over.x()), QString::number(over.y())});
    for (int i = 0; i < 6; ++i)
        QProcess::execute("xdotool", {"click", "4"});
    EXPECT_TRUE(until([&] { return scroll->verticalScrollBar()->value() == 0; }))
        << scroll->verticalScrollBar()->value() << " of " << scrolled;
    EXPECT_TRUE(inView(news));
}
