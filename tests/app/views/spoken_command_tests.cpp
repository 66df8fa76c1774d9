// Spoken commands in the running program: what a heard sentence does, and
// push-to-talk from the held key to the command, through the real
// composition root in a private home, with a speech engine that records what
// would have been said and WAV files in place of the microphone.

#include "support/WidgetTestMain.h"

#include "app/AppDelegate.h"
#include "desk/views/DeskModule.h"
#include "belly/Store.h"
#include "chat/Chat.h"
#include "convert/views/ConvertModule.h"
#include "convert/views/PlaceBubble.h"
#include "daily/Care.h"
#include "frame/VoiceInput.h"
#include "frame/views/FrameParts.h"
#include "mascot/views/Bubble.h"
#include "platform/Defaults.h"
#include "platform/ProcessRunner.h"
#include "voice/AudioWavFile.h"
#include "voice/FakeSpeechEngine.h"
#include "voice/Speech.h"
#include "voice/VoiceDispatch.h"
#include "voice/views/VoiceModule.h"

#include "support/FakeAIService.h"
#include "support/LaunchedApp.h"
#include "support/QtPrinting.h"
#include "support/SpokenWav.h"
#include "support/SettingsTestDoor.h"

#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace widgettest;

namespace {

class Voice : public LaunchedApp {
protected:
    void SetUp() override
    {
        pastFirstRun();
        raw(Defaults::standard()).set("halHatirSor", false);
        build();
        delegate->frame().setAskCard({}, {}, {});
        launch();
    }
    void adjust(AppDelegate::Parts& parts) override
    {
        parts.speech = engine;
        // As fast as the event loop runs: the test waits for the file to be
        // heard, not for the clock.
        parts.hearing = [this] {
            source = new AudioWavFile(wav, false);
            return source.data();
        };
    }
    VoiceModule& voice() { return delegate->frame().services().get<VoiceModule>(); }
    void hear(const QString& sentence)
    {
        voice().dispatch(sentence);
        spin(0);
    }
    QString screenshot(int n)
    {
        const QString path = desk + QString("/Screenshot From 2026-03-0%1 10-00-00.png").arg(n);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(n * 60 % 360, 200, 200));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    bool hears(const QString& language) { return delegate->frame().services().get<VoiceInput>().hears(language); }
    bool listening() const { return delegate->frame().busy().is(Busy::listening); }

    std::shared_ptr<FakeSpeechEngine> engine = std::make_shared<FakeSpeechEngine>();
    // What push-to-talk hears next, and the source hearing it.
    QString wav;
    QPointer<AudioWavFile> source;
};

} // namespace

// Three screenshots on the Desktop, named by their time: one sentence turns
// them, in name order, into PDF after the spoken count.
TEST_F(Voice, ThreeScreenshotsOnTheDesktopBecomePdfInNameOrder)
{
    const QStringList shots = {screenshot(3), screenshot(1), screenshot(2)};
    QDir().mkpath(desk);
    writeFileOfSize(desk + "/notes.txt", 10);
    EXPECT_EQ(voice().dispatcher().voiceTargets("the screenshots"),
              QStringList({shots[1], shots[2], shots[0]}));

    hear("make my screenshots a PDF");
    EXPECT_EQ(engine->texts(), QStringList({"3 files, on it."}));
    ASSERT_TRUE(placeCardShown()) << delegate->bubble().text().toStdString();
    delegate->store().settle();
    // The converter turns pictures into one PDF, a page each, in the order given.
    ASSERT_EQ(delegate->store().files().size(), 1);
    const EatenFile pdf = delegate->store().files().first();
    EXPECT_EQ(QFileInfo(pdf.path).fileName(), "Screenshot From 2026-03-01 10-00-00 and 2 more.pdf");
    for (const QString& shot : shots)
        EXPECT_TRUE(QFile::exists(shot)) << shot.toStdString();
    if (!QStandardPaths::findExecutable("pdfinfo").isEmpty()) {
        ProcessRunner::Options info;
        info.program = "pdfinfo";
        info.arguments = {pdf.location()};
        const ProcessRunner::Result r = ProcessRunner::run(info);
        EXPECT_TRUE(QString::fromUtf8(r.stdoutBytes).contains(QRegularExpression("Pages:\\s+3\\n")))
            << r.stdoutBytes.constData();
    }
}

// Nothing eaten yet and no screenshot named: the monster asks which file,
// aloud; after a file is eaten and given back the same holds.
TEST_F(Voice, WithNothingEatenItAsksWhichFile)
{
    const QString which = "Which file? Drag it onto me first, then tell me.";
    hear("PDF yap");
    EXPECT_EQ(delegate->bubble().text(), which);
    EXPECT_EQ(engine->texts(), QStringList({which}));

    const QString picture = desk + "/cat.png";
    QImage(8, 8, QImage::Format_RGB32).save(picture, "PNG");
    delegate->store().eat({picture});
    delegate->store().settle();
    EXPECT_EQ(voice().dispatcher().voiceTargets("make a pdf").size(), 1);
    delegate->run("spitLast");
    delegate->store().settle();
    ASSERT_TRUE(QFile::exists(picture));
    hear("make a pdf");
    EXPECT_EQ(engine->texts().last(), which);
}

// A sentence about water is the care check-in's, even with a desk command in it.
TEST_F(Voice, ACareSentenceWinsOverACommand)
{
    Care& care = delegate->frame().services().get<Care>();
    const int before = care.day(clock()).water;
    writeFileOfSize(desk + "/loose.txt", 10);
    hear("I drank water, now tidy my desktop");
    EXPECT_EQ(care.day(clock()).water, before + 1);
    ASSERT_EQ(engine->texts().size(), 1);
    EXPECT_EQ(delegate->bubble().text(), engine->texts().first());
    EXPECT_NE(engine->texts().first(), "Tidying your desktop!");
    delegate->store().settle();
    EXPECT_TRUE(delegate->store().files().isEmpty());
    EXPECT_TRUE(QFile::exists(desk + "/loose.txt"));
}

// An unknown sentence with the AI off: spoken help, every time.
TEST_F(Voice, WithoutAIAnUnknownSentenceGetsSpokenHelp)
{
    close();
    options.ai = false;
    build();
    launch();
    hear("what a lovely day");
    hear("tell me a joke");
    const QString help = "I didn't get that. Try: \"tidy my desktop\", \"make a PDF\", \"shrink it\", "
                         "\"copy the text\", \"give it back\".";
    EXPECT_EQ(engine->texts(), QStringList({help, help}));
    EXPECT_EQ(delegate->bubble().text(), help);
}

// A sentence that is no command goes to the AI, and its answer is spoken:
// voice in means voice out, through the chat's own ask path.
TEST_F(Voice, WithAIAQuestionIsAnsweredAloud)
{
    close();
    FakeAIService service;
    FakeAIService::choose();
    service.fake.fallback = [](const FakeProvider::Exchange&) {
        return FakeProvider::message({FakeProvider::text("Paris is the capital of France.")}, "end_turn");
    };
    options.ai = true;
    build();
    delegate->frame().setAskCard({}, {}, {});
    launch();
    hear("what is the capital of france");
    ASSERT_TRUE(until([&] { return engine->texts().contains("Paris is the capital of France."); }))
        << engine->texts().join(" | ").toStdString();
    EXPECT_EQ(service.fake.exchanges.size(), 1);
}

// While speaking the frame's busy state holds; "sus" stops the speech and
// the bubble at once.
TEST_F(Voice, SpeakingIsBusyAndHushStopsIt)
{
    hear("help");
    EXPECT_TRUE(engine->texts().first().startsWith("I tidy your desktop"));
    EXPECT_TRUE(delegate->frame().busy().is(Busy::speaking));
    hear("sus");
    EXPECT_FALSE(delegate->frame().busy().is(Busy::speaking));
    EXPECT_FALSE(delegate->bubble().shown());
    EXPECT_EQ(engine->calls.last(), "stop");
}

// The other modules speak through the one voice: the layout results and a
// clean Downloads are heard as well as shown, and a video that hides the
// monster cuts the speech off.
TEST_F(Voice, OtherModulesSpeakAndHushThroughTheOneVoice)
{
    delegate->run("restoreLayoutNow");
    EXPECT_EQ(engine->texts(), QStringList({"No saved layout yet. Say \"save layout\" first."}));
    EXPECT_EQ(delegate->bubble().text(), engine->texts().last());
    delegate->run("sweepDownloadsNow");
    ASSERT_TRUE(until([&] { return engine->texts().size() == 2; }));
    EXPECT_EQ(engine->texts().last(), "Downloads already looks clean. ✨");
    EXPECT_TRUE(delegate->frame().busy().is(Busy::speaking));
    delegate->desk().goInvisible();
    EXPECT_FALSE(delegate->frame().busy().is(Busy::speaking));
    EXPECT_EQ(engine->calls.last(), "stop");
}

// A fresh conversation stops what is being said at once.
TEST_F(Voice, AFreshConversationCutsSpeechOff)
{
    close();
    options.ai = true;
    build();
    delegate->frame().setAskCard({}, {}, {});
    launch();
    hear("help");
    ASSERT_TRUE(delegate->frame().busy().is(Busy::speaking));
    delegate->frame().services().get<Chat>().reset();
    EXPECT_FALSE(delegate->frame().busy().is(Busy::speaking));
}

NOMLET_WIDGET_TEST_MAIN

// Held, spoken, let go: espeak-ng's words reach the recogniser through the
// same audio path as the microphone's, and the desktop is tidied.
TEST_F(Voice, AHeldKeyHearsASpokenCommandAndCarriesItOut)
{
    QTemporaryDir dir;
    wav = spokenWav(dir, "tidy my desktop");
    ASSERT_FALSE(wav.isEmpty()) << "espeak-ng could not speak";
    writeFileOfSize(desk + "/loose.txt", 10);
    EXPECT_TRUE(hears("en"));
    EXPECT_EQ(voice().listener(), nullptr);
    timers->advance(VoiceModule::kListenAheadMs); // English has a model: it loads ahead
    ASSERT_NE(voice().listener(), nullptr);

    delegate->run("startPushToTalk");
    EXPECT_EQ(delegate->bubble().text(), "🎙 Listening... let go to send.");
    EXPECT_TRUE(listening());
    // A second press while listening changes nothing.
    delegate->run("startPushToTalk");
    ASSERT_TRUE(until([&] { return source && source->drained(); }, 120000));
    delegate->run("endPushToTalk");
    ASSERT_TRUE(until([&] { return !engine->texts().isEmpty(); }, 120000)) << delegate->bubble().text().toStdString();
    EXPECT_EQ(engine->texts(), QStringList({"Tidying your desktop!"}));
    EXPECT_FALSE(listening());
    ASSERT_TRUE(until([&] { return !QFile::exists(desk + "/loose.txt"); }, 60000));
    delegate->store().settle();
    ASSERT_EQ(delegate->store().files().size(), 1);
    EXPECT_EQ(QFileInfo(delegate->store().files().first().path).fileName(), "loose.txt");
}

// A Turkish interface has no model: no recogniser is made, the microphone
// is not offered, and the key says why once. English picked later brings
// the recogniser.
TEST_F(Voice, WithoutAModelTheKeySaysOnceThatItCannotListen)
{
    close();
    raw(Defaults::standard()).set("dil", "tr");
    build();
    launch();
    timers->advance(VoiceModule::kListenAheadMs);
    EXPECT_FALSE(hears("tr"));
    EXPECT_EQ(voice().listener(), nullptr);

    delegate->run("startPushToTalk");
    EXPECT_EQ(delegate->bubble().text(),
              "Bu dilde sesli komut kullanılamıyor: bu dil için konuşma tanıma modeli kurulu değil.");
    delegate->run("endPushToTalk");
    EXPECT_FALSE(listening());
    delegate->bubble().hide();
    delegate->run("startPushToTalk");
    delegate->run("endPushToTalk");
    EXPECT_FALSE(delegate->bubble().shown());
    EXPECT_EQ(voice().listener(), nullptr);
    EXPECT_TRUE(engine->texts().isEmpty());

    raw(Defaults::standard()).set("dil", "en");
    EXPECT_TRUE(hears("en"));
    EXPECT_NE(voice().listener(), nullptr);
}
