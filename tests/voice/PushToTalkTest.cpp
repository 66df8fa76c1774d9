/*
 * Drives PushToTalk through presses, releases and recogniser signals, with lambdas in place of the
 * outside world, and checks what it says, plays and hands on. A press starts the fake recogniser,
 * ready() makes it listen, a release finishes or stops it, and a final phrase emitted by the test
 * travels on to the handle hook. The hooks write into the fixture's lists and counters, which the
 * assertions read. Callbacks meant for later are stored, so a test has to run them itself.
 */
#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/TestHome.h"
#include "voice/FakeRecogniser.h"
#include "voice/PushToTalk.h"
#include "voice/Recogniser.h"
#include "support/SettingsTestDoor.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class PushToTalkTest : public HomeTest {
protected:
    PushToTalkTest()
    {
        // Fixes the stored language, since the expected bubbles are compared as English text.
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
        PushToTalk::Hooks hooks;
        hooks.settings = &Defaults::standard();
        hooks.say = [this](const QString& text, double seconds) { said << QStringLiteral("%1 (%2)").arg(text).arg(seconds); };
        hooks.hideBubble = [this] { said << "hide"; };
        hooks.play = [this](const QString& sound) { played << sound; };
        hooks.wake = [this] { ++wakes; };
        hooks.stopSpeaking = [this] { ++silenced; };
        hooks.chatBusy = [this] { return busy; };
        hooks.invisible = [this] { return hidden; };
        hooks.becomeVisible = [this] {
            hidden = false;
            said << "back";
        };
        hooks.bubbles = [] { return true; };
        hooks.language = [this] { return language; };
        hooks.available = [](const QString& code) { return code == "en"; };
        hooks.handle = [this](const QString& sentence) { handled << sentence; };
        hooks.later = [this](int ms, std::function<void()> fn) {
            delays << ms;
            pending.push_back(std::move(fn));
        };
        ptt = std::make_unique<PushToTalk>(recogniser, hooks);
    }

    // speak sends a partial text and decode a final phrase. decode is a step of its own because
    // the result can come after the release.
    void speak(const QString& partial) { emit recogniser.text(partial); }
    void decode(const QString& final) { emit recogniser.phraseRecognised(final); }

    // Declared before ptt, which works on this object, so it is still alive when ptt is destroyed.
    FakeRecogniser recogniser;
    std::unique_ptr<PushToTalk> ptt;
    QStringList said;
    QStringList played;
    QStringList handled;
    QList<int> delays;
    std::vector<std::function<void()>> pending;
    int wakes = 0;
    int silenced = 0;
    bool busy = false;
    bool hidden = false;
    QString language = "en";
};

} // namespace

TEST_F(PushToTalkTest, HoldSpeakRelease)
{
    ptt->startPushToTalk();
    EXPECT_EQ(recogniser.runs, QList{Recogniser::Words::commands});
    EXPECT_EQ(silenced, 1);
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(played, QStringList{"Bubble"});
    EXPECT_EQ(said.last(), "🎙 Listening... let go to send. (60)");
    recogniser.ready();
    speak("tidy my");
    EXPECT_EQ(said.last(), "🎙 tidy my (60)");
    ptt->endPushToTalk();
    EXPECT_EQ(recogniser.finishes, 1);
    EXPECT_TRUE(handled.isEmpty()); // the final sentence is still being decoded
    decode("tidy my desktop");
    EXPECT_EQ(handled, QStringList{"tidy my desktop"});
}

TEST_F(PushToTalkTest, ReleaseBeforeTheRecogniserIsReadyHearsNothing)
{
    ptt->startPushToTalk();
    ptt->endPushToTalk();
    // The run was wanted but not yet listening, so the release drops it with stop; finish is for a
    // run that is listening.
    EXPECT_EQ(recogniser.stops, 1);
    EXPECT_EQ(recogniser.finishes, 0);
    recogniser.ready(); // arrives late: no listening begins
    EXPECT_FALSE(recogniser.listening());
    decode("stray");
    EXPECT_TRUE(handled.isEmpty());
}

TEST_F(PushToTalkTest, RecognitionEndingEarlyLeavesTheReleaseNothingToDo)
{
    ptt->startPushToTalk();
    recogniser.ready();
    speak("open your");
    // Emits the problem and then the interruption. The single stop counted below covers this break
    // and the release together.
    recogniser.breakOff();
    EXPECT_EQ(said.last(), "gone (6)");
    ptt->endPushToTalk();
    EXPECT_EQ(recogniser.stops, 1);
    EXPECT_EQ(recogniser.finishes, 0);
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_EQ(said.last(), "gone (6)"); // the last bubble stays
}

TEST_F(PushToTalkTest, SecondPressAndBusyChatAreIgnored)
{
    ptt->startPushToTalk();
    recogniser.ready();
    ptt->startPushToTalk();
    EXPECT_EQ(recogniser.starts, 1);
    // A press while the last release is still decoding is ignored too.
    ptt->endPushToTalk();
    ptt->startPushToTalk();
    EXPECT_EQ(recogniser.starts, 1);
    // The decoded phrase ends the first run, so the refusal below can come from the busy chat
    // alone.
    decode("help");
    EXPECT_EQ(handled, QStringList{"help"});

    busy = true;
    ptt->startPushToTalk();
    EXPECT_EQ(recogniser.starts, 1);
}

TEST_F(PushToTalkTest, NoSpeechSaysSo)
{
    // This changes the language of the replies. The language hook still returns "en", so the
    // recogniser can start.
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    ptt->startPushToTalk();
    recogniser.ready();
    ptt->endPushToTalk();
    decode("   ");
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_EQ(said.last(), "Bir şey duyamadım. Basılı tutup tekrar söyle. (4)");
}

TEST_F(PushToTalkTest, HiddenMonsterComesBackAndRunsWhatFollowsItsName)
{
    const struct {
        const char* heard;
        QStringList handled;
    } cases[] = {
        {"Nomlet!", {}},
        {"hey nomlet come back", {}},
        {"Nomlet, PDF yap", {"pdf yap"}},
    };
    // hidden, handled and pending start afresh in each round, but delays does not: the single 1200
    // below proves that one phrase of the three had a command left to run.
    for (const auto& c : cases) {
        hidden = true;
        handled.clear();
        pending.clear();
        ptt->startPushToTalk();
        recogniser.ready();
        ptt->endPushToTalk();
        decode(c.heard);
        // Checked before the pending callbacks run, so the return does not wait for the delay.
        EXPECT_FALSE(hidden) << c.heard;
        for (auto& fn : pending)
            fn();
        EXPECT_EQ(handled, c.handled) << c.heard;
    }
    EXPECT_EQ(delays, QList<int>{1200});
    // "hey" inside a longer word goes too, leaving the rest of the word.
    EXPECT_EQ(PushToTalk::withoutName("Heyecan verici", "Nomlet"), "ecan verici");
    EXPECT_EQ(PushToTalk::withoutName("Pofuduk, görün!", "Pofuduk"), "");
}

TEST_F(PushToTalkTest, ALanguageWithoutAModelIsToldOnce)
{
    language = "tr";
    // The available hook accepts "en" alone, so both presses are refused, and the second adds no
    // bubble.
    ptt->startPushToTalk();
    ptt->startPushToTalk();
    EXPECT_EQ(recogniser.starts, 0);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().startsWith("Voice commands aren't available in this language")) << said.first().toStdString();
}

// Without a microphone the press says so at once, never "Listening…" first,
// and nothing starts to listen.
TEST_F(PushToTalkTest, NoMicrophoneIsSaidAtThePress)
{
    // A fresh set of hooks, because the fixture sets no microphone hook. The text that hook
    // returns becomes the bubble, shown for 6 seconds.
    PushToTalk::Hooks hooks;
    hooks.say = [this](const QString& text, double seconds) { said << QStringLiteral("%1 (%2)").arg(text).arg(seconds); };
    hooks.play = [this](const QString& sound) { played << sound; };
    hooks.wake = [this] { ++wakes; };
    hooks.stopSpeaking = [this] { ++silenced; };
    hooks.chatBusy = [] { return false; };
    hooks.invisible = [] { return false; };
    hooks.bubbles = [] { return true; };
    hooks.language = [] { return QStringLiteral("en"); };
    hooks.available = [](const QString&) { return true; };
    hooks.microphone = [] { return QStringLiteral("No microphone found. Is one connected?"); };
    FakeRecogniser quiet;
    PushToTalk press(quiet, hooks);
    press.startPushToTalk();
    EXPECT_EQ(said, QStringList{"No microphone found. Is one connected? (6)"});
    EXPECT_EQ(quiet.starts, 0);
    EXPECT_FALSE(press.active());
    // The refused press left nothing active, so the release has nothing to stop.
    press.endPushToTalk();
    EXPECT_EQ(quiet.stops, 0);
}
