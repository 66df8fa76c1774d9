// The feedback form and its window under a real widget application
// (offscreen), on a private home, with the sending scripted.

#include "ai/AIServer.h"
#include "base/Features.h"
#include "base/Lang.h"
#include "frame/Sounds.h"
#include "frame/Timers.h"
#include "frame/views/FrameParts.h"
#include "mascot/views/Bubble.h"
#include "onboarding/views/FeedbackModule.h"
#include "privacy/Privacy.h"
#include "onboarding/views/FeedbackView.h"
#include "platform/Defaults.h"
#include "support/FakeDesktop.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/WidgetTestMain.h"
#include "ui/Panel.h"
#include "ui/PillLabel.h"
#include "support/SettingsTestDoor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps one call of the form's send callback, so that a test decides when and how the sending is
// answered by calling done itself.
struct Sent {
    QString text;
    QString name;
    bool includeLog = false;
    FeedbackView::Done done;
};

// Runs the form alone, between two callbacks: a send is appended to sent, a close adds one to
// closed. The form never learns a result until a test calls the stored done, so the state while
// sending can be examined for as long as needed.
class Form : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stored before the view is built, because the tests compare the English titles.
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
        view = std::make_unique<FeedbackView>(
            [this](const QString& text, const QString& name, bool includeLog, FeedbackView::Done done) {
                sent.append({text, name, includeLog, std::move(done)});
            },
            [this] { ++closed; });
        // A child of a hidden window reports isVisible() as false, so buttons() would come back
        // empty without this.
        view->show();
    }

    // Finds a part of the form by its object name. A miss is reported with EXPECT, since ASSERT
    // works only in functions that return void; the name printed tells which lookup failed.
    template <typename T>
    T* child(const char* name) const
    {
        T* found = view->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    PillLabel* sendButton() const { return child<PillLabel>("send"); }
    PillLabel* closeButton() const { return child<PillLabel>("close"); }
    QLabel* result() const { return child<QLabel>("result"); }
    // The titles of the buttons shown, left to right.
    QStringList buttons() const
    {
        QStringList titles;
        // The order of the result comes from this list, not from positions on the screen. A hidden
        // button is left out and a disabled one gets a suffix, so one comparison covers titles,
        // visibility and state: "Send (off)" is shown but cannot be pressed.
        for (PillLabel* b : {closeButton(), sendButton()}) {
            if (b->isVisible())
                titles << b->text() + (b->isEnabled() ? "" : " (off)");
        }
        return titles;
    }

    TestHome home;
    std::unique_ptr<FeedbackView> view;
    QList<Sent> sent;
    int closed = 0;
};

TEST_F(Form, SendWaitsForText)
{
    EXPECT_FALSE(child<QCheckBox>("includeLog")->isChecked());
    // Its long title wraps in a label of its own, which toggles it too.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // sendEvent delivers before it returns, so the box can be read on the next line without
    // running the event loop.
    QApplication::sendEvent(child<QLabel>("includeLogTitle"), &release);
    EXPECT_TRUE(child<QCheckBox>("includeLog")->isChecked());
    EXPECT_EQ(buttons(), QStringList({"Cancel", "Send (off)"}));
    // Text made only of spaces, tabs or line breaks counts as none.
    for (const char* blank : {" ", "\n\t \n"}) {
        child<QPlainTextEdit>("text")->setPlainText(blank);
        EXPECT_FALSE(sendButton()->isEnabled());
        // A click on the disabled button must not reach the send callback either.
        sendButton()->click();
        EXPECT_TRUE(sent.isEmpty());
    }
    child<QPlainTextEdit>("text")->setPlainText("  hello \n");
    EXPECT_EQ(buttons(), QStringList({"Cancel", "Send"}));
}

TEST_F(Form, AFailedSendKeepsEverythingForAnotherTry)
{
    child<QPlainTextEdit>("text")->setPlainText("  it crashed \n");
    child<QCheckBox>("includeLog")->setChecked(true);
    sendButton()->click();
    // Stops the test here if nothing was sent, because first() needs a list that is not empty.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().text, "  it crashed \n"); // untrimmed
    EXPECT_EQ(sent.first().name, "");
    EXPECT_TRUE(sent.first().includeLog);
    EXPECT_TRUE(view->sending());
    EXPECT_EQ(buttons(), QStringList({"Cancel", "Sending... (off)"}));
    // A second click while the first send is unanswered must not send twice: the list stays at one
    // entry.
    sendButton()->click();
    EXPECT_EQ(sent.size(), 1);

    // The scripted answer: a failure gives the Send button back and shows the message, with the
    // text and the tick left as they were.
    sent.first().done(false, "Couldn't send.");
    EXPECT_EQ(buttons(), QStringList({"Cancel", "Send"}));
    EXPECT_TRUE(result()->isVisible());
    EXPECT_EQ(result()->text(), "Couldn't send.");
    EXPECT_EQ(child<QPlainTextEdit>("text")->toPlainText(), "  it crashed \n");
    EXPECT_TRUE(child<QCheckBox>("includeLog")->isChecked());

    // Sending again clears the old message before the new answer comes.
    child<QLineEdit>("name")->setText("Ada");
    sendButton()->click();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.last().name, "Ada");
    // Only the first send has been answered so far, so the message can have been cleared only by
    // the new click.
    EXPECT_FALSE(result()->isVisible());
    // Cancel still works while sending.
    EXPECT_TRUE(closeButton()->isEnabled());
    // Closing just calls the callback, which the test counts; the second send is still without an
    // answer.
    closeButton()->click();
    EXPECT_EQ(closed, 1);
}

TEST_F(Form, ASuccessLeavesOnlyClose)
{
    child<QPlainTextEdit>("text")->setPlainText("Lovely");
    sendButton()->click();
    sent.first().done(true, "Thanks! Your feedback arrived.");
    EXPECT_TRUE(view->sent());
    EXPECT_EQ(buttons(), QStringList({"Close"}));
    EXPECT_EQ(result()->text(), "Thanks! Your feedback arrived.");
    EXPECT_NE(result()->palette().color(QPalette::WindowText), Palette::tongue());
    closeButton()->click();
    EXPECT_EQ(closed, 1);
}

// The window around the form, as the program opens it.
class Window : public ::testing::Test {
protected:
    // The address is state shared by the whole process, so the old one is saved here and put back
    // in TearDown; otherwise later tests would run with this one's.
    void SetUp() override
    {
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
        saved = AIServer::url();
        AIServer::setUrl(QString());
        parts = std::make_unique<FrameParts>(
            FrameParts::Given{prompter, {}, timers, fake.desktop(), [] { return 0.0; }, {}, &Defaults::standard(), Features::ai}, sounds,
            bubble);
        parts->services().publish<Privacy>(shield);
        module = std::make_unique<FeedbackModule>(*parts, [this] { return home.root() + "/olaylar.log"; });
        module->declare();
    }
    void TearDown() override { AIServer::setUrl(saved); }

    // Needs an open window: after the form's own close feedbackWindow() is null, and "feedback"
    // has to be run again before this is called.
    FeedbackView* form() const { return module->feedbackWindow()->findChild<FeedbackView*>(); }

    TestHome home;
    QString saved;
    std::shared_ptr<FakePrompter> prompter = std::make_shared<FakePrompter>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    FakeDesktop fake;
    Sounds sounds{Defaults::standard()};
    Bubble bubble;
    Privacy shield{&Defaults::standard()};
    std::unique_ptr<FrameParts> parts;
    // Members are destroyed in reverse order, so the module goes before the parts it was built on,
    // and those before the sounds, the bubble and the shield. Keep it last.
    std::unique_ptr<FeedbackModule> module;
};

TEST_F(Window, OneWindowThatTheTitleBarOnlyHides)
{
    EXPECT_TRUE(parts->handles("feedback"));
    parts->run("feedback");
    QWidget* window = module->feedbackWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Feedback");
    EXPECT_EQ(window->width(), 440);
    EXPECT_GE(window->height(), 420);
    // Asking again must give the window already there, not a second one.
    parts->run("feedback");
    EXPECT_EQ(module->feedbackWindow(), window);

    form()->findChild<QPlainTextEdit*>("text")->setPlainText("Lovely monster");
    // The window is hidden here and not deleted, so the pointer stays good for the checks below
    // and the typed text is still there when it is shown again.
    window->close();
    EXPECT_FALSE(window->isVisible());
    parts->run("feedback");
    EXPECT_EQ(module->feedbackWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(form()->findChild<QPlainTextEdit*>("text")->toPlainText(), "Lovely monster");

    // Sending goes through the module: without a service, to the clipboard.
    form()->findChild<PillLabel*>("send")->click();
    // The answer is already in when click() returns, so no event loop has to run before the
    // clipboard is read.
    EXPECT_TRUE(form()->sent());
    EXPECT_TRUE(fake.clipboard->content.value_or("").startsWith("Lovely monster\n\n— "));

    // The form's own close drops it; the next opening starts empty.
    form()->findChild<PillLabel*>("close")->click();
    // The pointer taken at the start must not be used from here on; the window is asked for anew.
    EXPECT_EQ(module->feedbackWindow(), nullptr);
    parts->run("feedback");
    ASSERT_NE(module->feedbackWindow(), nullptr);
    EXPECT_EQ(form()->findChild<QPlainTextEdit*>("text")->toPlainText(), "");
    EXPECT_FALSE(form()->sent());
}

} // namespace

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
