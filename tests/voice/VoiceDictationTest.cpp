#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/SpokenWav.h"
#include "support/TestHome.h"
#include "voice/AudioWavFile.h"
#include "voice/FakeRecogniser.h"
#include "voice/PushToTalk.h"
#include "voice/RecogniserSphinx.h"
#include "voice/VoiceDictation.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Dictation and push-to-talk over one fake recogniser, as the program
// wires them, with what each shows recorded.
class DictationTest : public HomeTest {
protected:
    DictationTest()
    {
        dictation = make();
        PushToTalk::Hooks hooks;
        hooks.settings = &Defaults::standard();
        hooks.say = [this](const QString& text, double) { bubble << text; };
        hooks.hideBubble = [] {};
        hooks.play = [](const QString&) {};
        hooks.wake = [] {};
        hooks.stopSpeaking = [] {};
        hooks.chatBusy = [] { return false; };
        hooks.invisible = [] { return false; };
        hooks.becomeVisible = [] {};
        hooks.bubbles = [] { return true; };
        hooks.language = [this] { return language; };
        hooks.available = [](const QString& code) { return code == "en"; };
        hooks.handle = [this](const QString& sentence) { handled << sentence; };
        hooks.later = [](int, std::function<void()> fn) { fn(); };
        ptt = std::make_unique<PushToTalk>(recogniser, hooks);
    }

    std::unique_ptr<VoiceDictation> make()
    {
        auto made = std::make_unique<VoiceDictation>(VoiceDictation::Hooks{
            .language = [this] { return language; },
            .available = [](const QString& code) { return code == "en"; },
            .recogniser = [this]() -> Recogniser* { return hasRecogniser ? &recogniser : nullptr; },
        });
        made->onText = [this](const QString& text) { field = text; };
        made->onProblem = [this](const QString& text) { problems << text; };
        made->onChange = [this] { ++changes; };
        return made;
    }

    FakeRecogniser recogniser;
    std::unique_ptr<VoiceDictation> dictation;
    std::unique_ptr<PushToTalk> ptt;
    QString language = "en";
    bool hasRecogniser = true;
    QString field;
    QStringList problems;
    QStringList bubble;
    QStringList handled;
    int changes = 0;
};

} // namespace

// Click, speak, click: every transcription replaces the field, the final
// one when the microphone closes; free speech, not the command grammar.
TEST_F(DictationTest, EachTranscriptionReplacesTheFieldAndTheFinalEndsIt)
{
    EXPECT_TRUE(dictation->available());
    dictation->toggle();
    EXPECT_TRUE(dictation->listening()); // while the model loads, a click cancels
    EXPECT_EQ(recogniser.runs, QList{Recogniser::Words::prose});
    emit recogniser.text("too early"); // not yet this run's
    EXPECT_EQ(field, "");
    recogniser.ready();
    emit recogniser.text("write me");
    EXPECT_EQ(field, "write me");
    emit recogniser.text("write me a poem");
    EXPECT_EQ(field, "write me a poem");

    dictation->toggle();
    EXPECT_FALSE(dictation->listening());
    EXPECT_EQ(recogniser.finishes, 1);
    emit recogniser.phraseRecognised("write me a poem about the sea");
    EXPECT_EQ(field, "write me a poem about the sea");
    // A later sentence is someone else's.
    emit recogniser.phraseRecognised("tidy my desktop");
    EXPECT_EQ(field, "write me a poem about the sea");
    EXPECT_TRUE(bubble.isEmpty());
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_GE(changes, 3);

    // An empty final sentence keeps what was shown last.
    dictation->toggle();
    recogniser.ready();
    emit recogniser.text("hello");
    dictation->toggle();
    emit recogniser.phraseRecognised("");
    EXPECT_EQ(field, "hello");
}

// Stopping: a click before the microphone opened cancels the run; stop()
// (the panel going away) drops the final sentence; a failing microphone
// ends the run with its problem.
TEST_F(DictationTest, CancelStopAndFailure)
{
    dictation->toggle();
    dictation->toggle();
    EXPECT_FALSE(dictation->listening());
    EXPECT_EQ(recogniser.stops, 1);
    recogniser.ready();
    EXPECT_FALSE(recogniser.listening());

    dictation->toggle();
    recogniser.ready();
    emit recogniser.text("half");
    dictation->stop();
    EXPECT_FALSE(recogniser.busy());
    emit recogniser.phraseRecognised("half a sentence");
    EXPECT_EQ(field, "half");

    dictation->toggle();
    recogniser.ready();
    recogniser.breakOff();
    EXPECT_EQ(problems, QStringList{"gone"});
    EXPECT_FALSE(dictation->listening());
    EXPECT_TRUE(bubble.isEmpty()); // the problem is the panel's, not push-to-talk's
}

// Without a model for the interface language there is nothing to offer;
// without a recogniser a click says why, in the interface language.
TEST_F(DictationTest, UnavailableLanguageAndMissingRecogniser)
{
    language = "tr";
    EXPECT_FALSE(dictation->available());
    dictation->toggle();
    EXPECT_EQ(recogniser.starts, 0);
    EXPECT_FALSE(dictation->listening());

    language = "en";
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    hasRecogniser = false;
    dictation->toggle();
    EXPECT_FALSE(dictation->listening());
    EXPECT_EQ(problems, QStringList{"Konuşma tanıma şu an kullanılamıyor."});
}

// One microphone: while push-to-talk holds it a click does nothing, and
// while dictation listens the key is ignored, its release included.
TEST_F(DictationTest, PushToTalkAndDictationExcludeEachOther)
{
    ptt->startPushToTalk();
    recogniser.ready();
    dictation->toggle();
    EXPECT_FALSE(dictation->listening());
    emit recogniser.text("tidy my");
    EXPECT_EQ(field, "");
    ptt->endPushToTalk();
    emit recogniser.phraseRecognised("tidy my desktop");
    EXPECT_EQ(handled, QStringList{"tidy my desktop"});
    EXPECT_EQ(field, "");

    bubble.clear();
    dictation->toggle();
    recogniser.ready();
    EXPECT_TRUE(ptt->active()); // the program is listening
    ptt->startPushToTalk();
    ptt->endPushToTalk();
    EXPECT_TRUE(dictation->listening());
    EXPECT_EQ(recogniser.starts, 2);
    EXPECT_EQ(recogniser.finishes, 1);
    EXPECT_EQ(recogniser.stops, 0);
    emit recogniser.text("dear diary");
    EXPECT_EQ(field, "dear diary");
    EXPECT_TRUE(bubble.isEmpty());

    // A second panel's dictation waits too.
    std::unique_ptr<VoiceDictation> other = make();
    other->toggle();
    EXPECT_FALSE(other->listening());
    EXPECT_EQ(recogniser.starts, 2);
}

// Spoken English through the real recogniser and the audio path: free
// speech comes out as words, and a sentence near a desk command is not
// forced into it (the command grammar would hear "open your belly").
TEST(DictationSpeechTest, SpokenSentencesAreWrittenDownNotMadeCommands)
{
    TestHome home;
    QTemporaryDir dir;
    QString wav;
    QPointer<AudioWavFile> source;
    RecogniserSphinx recogniser([] { return QStringLiteral("en"); }, [&] {
        source = new AudioWavFile(wav, false);
        return source.data();
    });
    VoiceDictation dictation(VoiceDictation::Hooks{
        .language = [] { return QStringLiteral("en"); },
        .available = [](const QString& code) { return Recogniser::available(code); },
        .recogniser = [&]() -> Recogniser* { return &recogniser; },
    });
    QString field;
    dictation.onText = [&](const QString& text) { field = text; };
    bool decoded = false;
    QObject::connect(&recogniser, &Recogniser::phraseRecognised, [&] { decoded = true; });
    const auto until = [](const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    const auto dictate = [&](const QString& sentence) {
        wav = spokenWav(dir, sentence);
        field.clear();
        decoded = false;
        dictation.toggle();
        if (!until([&] { return source && source->drained(); }))
            return QStringLiteral("(not heard)");
        dictation.toggle();
        return until([&] { return decoded; }) ? field : QStringLiteral("(not decoded)");
    };

    EXPECT_EQ(dictate("hello world"), "hello world");
    EXPECT_NE(dictate("open the door please"), "open your belly");
    EXPECT_FALSE(dictation.listening());
    EXPECT_FALSE(recogniser.busy());
}
