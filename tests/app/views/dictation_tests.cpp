// Dictation into the chat's field through the real composition root with the
// AI on: the microphone is offered only for a language with a speech model,
// and espeak-ng's words, heard through the microphone's audio path from a
// WAV file, fill the field until a second click stops listening.
#include "support/WidgetTestMain.h"

#include "app/AppDelegate.h"
#include "chat/views/CommandView.h"
#include "frame/views/HubPopover.h"
#include "frame/views/HubView.h"
#include "frame/views/FrameParts.h"
#include "mascot/views/Bubble.h"
#include "platform/Defaults.h"
#include "ui/PaintedButton.h"
#include "voice/AudioWavFile.h"
#include "voice/FakeSpeechEngine.h"

#include "support/FakeAIService.h"
#include "support/LaunchedApp.h"
#include "support/SpokenWav.h"
#include "support/SettingsTestDoor.h"

#include <QPointer>
#include <QTemporaryDir>

using namespace widgettest;

namespace {

class Dictating : public LaunchedApp {
protected:
    void SetUp() override
    {
        pastFirstRun();
        Defaults& s = Defaults::standard();
        raw(s).set("yenilikler-1.0", true);
        raw(s).set("halHatirSor", false);
        FakeAIService::choose();
        options.ai = true;
    }
    void adjust(AppDelegate::Parts& parts) override
    {
        parts.speech = engine;
        parts.hearing = [this] {
            source = new AudioWavFile(wav, false);
            return source.data();
        };
    }
    // The chat page of a freshly launched program, its talk face showing.
    CommandView* openChat()
    {
        build();
        delegate->frame().setAskCard({}, {}, {});
        launch();
        delegate->frame().run("toggleTalkPanel");
        HubPopover* popover = delegate->popover();
        if (!until([&] { return popover && popover->isShown(); }))
            return nullptr;
        auto* page = qobject_cast<CommandView*>(popover->view()->currentPage());
        if (page) {
            EXPECT_FALSE(page->settingsShown());
        }
        return page;
    }
    bool listening() const { return delegate->frame().busy().is(Busy::listening); }

    FakeAIService service;
    std::shared_ptr<FakeSpeechEngine> engine = std::make_shared<FakeSpeechEngine>();
    QString wav;
    QPointer<AudioWavFile> source;
};

} // namespace

TEST_F(Dictating, TheMicrophoneShowsInEnglishAndNotInTurkishWithoutAModel)
{
    CommandView* page = openChat();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->micButton()->isVisible());
    EXPECT_EQ(page->micButton()->toolTip(), "Speak");

    close();
    raw(Defaults::standard()).set("dil", "tr");
    page = openChat();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->sendButton()->isVisible());
    EXPECT_FALSE(page->micButton()->isVisible());
}

TEST_F(Dictating, ASpokenSentenceFillsTheFieldAndAClickStopsListening)
{
    QTemporaryDir dir;
    wav = spokenWav(dir, "hello world");
    ASSERT_FALSE(wav.isEmpty()) << "espeak-ng could not speak";
    CommandView* page = openChat();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->micButton()->isVisible());

    page->micButton()->click();
    EXPECT_EQ(page->micButton()->toolTip(), "Stop listening");
    EXPECT_TRUE(listening());
    // One microphone: the held key waits while dictation listens.
    delegate->run("startPushToTalk");
    delegate->run("endPushToTalk");
    EXPECT_NE(delegate->bubble().text(), "🎙 Listening... let go to send.");
    ASSERT_TRUE(until([&] { return source && source->drained(); }, 60000));
    EXPECT_TRUE(page->micButton()->toolTip() == "Stop listening");

    page->micButton()->click();
    EXPECT_EQ(page->micButton()->toolTip(), "Speak");
    ASSERT_TRUE(until([&] { return page->text() == "hello world" && !listening(); }, 60000))
        << page->text().toStdString();
    EXPECT_TRUE(until([&] { return source.isNull(); })); // the microphone is closed
    EXPECT_TRUE(engine->texts().isEmpty());
    EXPECT_TRUE(service.fake.exchanges.isEmpty()); // written down, not sent
}

NOMLET_WIDGET_TEST_MAIN
