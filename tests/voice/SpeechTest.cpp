#include "voice/FakeSpeechEngine.h"
#include "voice/Speech.h"
#include "voice/SpeechQtEngine.h"

#include "platform/Defaults.h"
#include "platform/ProcessRunner.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kPointer = QStringLiteral(". The rest is written down for you.");

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class Speaking : public HomeTest {
protected:
    void SetUp() override
    {
        raw(Defaults::standard()).set("dil", "en");
        engine->installed = {{"Deutsch", "de-DE"}, {"Turkish", "tr-TR"}, {"English (America)", "en-US"},
                             {"English (Scotland)", "en-GB-scotland"}};
        speech.setEngine(engine);
        speech.mouth = [this](bool open) { mouth.append(open); };
    }
    std::shared_ptr<FakeSpeechEngine> engine = std::make_shared<FakeSpeechEngine>();
    Speech speech;
    QList<bool> mouth;
};

} // namespace

// The cut keeps answers short enough to hear: 320 characters whole, one
// more cut at the last sentence mark within them, the mark dropped.
TEST_F(Speaking, LongAnswersAreCutAtASentenceEndWithThePointer)
{
    const QString sentence = QString(99, 'a') + '.'; // 100 characters
    const QString exact = sentence.repeated(3) + QString(20, 'b');
    ASSERT_EQ(exact.size(), 320);
    EXPECT_EQ(Speech::clean(exact), exact);

    const QString over = exact + 'c';
    EXPECT_EQ(Speech::clean(over), sentence.repeated(2) + QString(99, 'a') + kPointer);

    // No mark in the first 320: all 320 are kept, the pointer still follows.
    const QString plain = QString(400, 'x');
    EXPECT_EQ(Speech::clean(plain), QString(320, 'x') + kPointer);

    // A question mark is the only mark: ". " stands where it stood.
    const QString asks = QString(200, 'q') + '?' + QString(200, 'r');
    EXPECT_EQ(Speech::clean(asks), QString(200, 'q') + kPointer);

    // An emoji counts as one character and is never split.
    const QString emoji = QString(319, 'e') + QStringLiteral("🙂");
    EXPECT_EQ(Speech::clean(emoji), emoji);
    EXPECT_EQ(Speech::clean(emoji + "z"), emoji.left(319 + 2) + kPointer);

    raw(Defaults::standard()).set("dil", "tr");
    EXPECT_EQ(Speech::clean(plain), QString(320, 'x') + ". Gerisini yazılı bıraktım.");
}

TEST_F(Speaking, MarkdownIsNotReadAloud)
{
    const struct {
        const char* written;
        const char* heard;
    } cases[] = {
        {"Bu **çok** iyi", "Bu çok iyi"},
        {"## Başlık\n- bir\n- iki", " Başlık bir iki"},
        {"yarın - belki - gelir", "yarın belki gelir"},
        {"#1 ve C#", "1 ve C"},
        {"eksi-iki", "eksi-iki"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Speech::clean(QString::fromUtf8(c.written)), QString::fromUtf8(c.heard)) << c.written;
}

// The voice of the interface language, first of the installed ones; with
// none, the speech locale decides; always the monster's pitch and pace.
TEST_F(Speaking, SpeaksInTheVoiceOfTheInterfaceLanguage)
{
    speech.speak("**Hello** there");
    raw(Defaults::standard()).set("dil", "tr");
    speech.speak("Merhaba");
    raw(Defaults::standard()).set("dil", "fr");
    speech.speak("Bonjour");
    ASSERT_EQ(engine->spoken.size(), 3);
    EXPECT_EQ(engine->spoken[0].text, "Hello there");
    EXPECT_EQ(engine->spoken[0].voice, "English (America)");
    EXPECT_EQ(engine->spoken[1].voice, "Turkish");
    EXPECT_EQ(engine->spoken[2].voice, "");
    EXPECT_EQ(engine->spoken[2].language, "fr-FR");
    for (const SpeechEngine::Utterance& u : engine->spoken) {
        EXPECT_DOUBLE_EQ(u.pitch, 1.25);
        EXPECT_DOUBLE_EQ(u.rate, 1.05);
    }
}

TEST_F(Speaking, ANewAnswerCutsTheOldOneOff)
{
    speech.speak("First answer, a long one.");
    EXPECT_TRUE(speech.speaking());
    speech.speak("Second.");
    EXPECT_EQ(engine->calls, QStringList({"stop", "say: First answer, a long one.", "stop", "say: Second."}));
    speech.stop();
    EXPECT_FALSE(speech.speaking());
}

// Each word opens the mouth; it closes 0.14 s after the last one unless
// another word comes, and at once when speaking ends.
TEST_F(Speaking, TheMouthMovesWhileSpeaking)
{
    speech.speak("One two three.");
    engine->speakWord();
    spin(20);
    EXPECT_EQ(mouth, QList<bool>({true}));
    engine->speakWord();
    spin(60);
    engine->speakWord();
    spin(60);
    EXPECT_EQ(mouth, QList<bool>({true, true, true})); // no close between quick words
    spin(Speech::kMouthMs + 60);
    EXPECT_EQ(mouth, QList<bool>({true, true, true, false}));

    engine->speakWord();
    spin(20);
    engine->end();
    spin(20);
    EXPECT_EQ(mouth.mid(4), QList<bool>({true, false}));
    spin(Speech::kMouthMs + 40); // the pending close was dropped with the end
    EXPECT_EQ(mouth.size(), 6);
}

TEST_F(Speaking, WithoutASpeechServiceItSaysSoOnce)
{
    engine->up = false;
    int told = 0;
    speech.unavailable = [&told] { ++told; };
    speech.speak("One.");
    speech.speak("Two.");
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(engine->spoken.isEmpty());
    EXPECT_FALSE(speech.available());
}

// The real synthesiser: a cut Turkish answer spoken by espeak-ng in the
// Turkish voice into a WAV file of plausible length.
TEST_F(Speaking, EspeakSpeaksACutAnswerIntoAFile)
{
    const QString espeak = QStandardPaths::findExecutable("espeak-ng");
    if (espeak.isEmpty())
        GTEST_SKIP() << "espeak-ng is not installed";
    raw(Defaults::standard()).set("dil", "tr");
    const QString answer = QStringLiteral("**Bugün** hava güzel. ").repeated(30);
    const QString heard = Speech::clean(answer);
    ASSERT_TRUE(heard.endsWith(". Gerisini yazılı bıraktım."));
    QTemporaryDir dir;
    const QString wav = dir.filePath("cevap.wav");
    ProcessRunner::Options o;
    o.program = espeak;
    o.arguments = {"-v", "tr", "-w", wav, heard};
    o.timeoutMs = 60000;
    const ProcessRunner::Result r = ProcessRunner::run(o);
    ASSERT_TRUE(r.ok()) << r.stderrBytes.constData();
    QFile file(wav);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(44);
    ASSERT_EQ(head.left(4), "RIFF");
    EXPECT_EQ(head.mid(8, 4), "WAVE");
    // 16-bit mono at 22050 Hz: the cut answer lasts between 5 and 60 seconds.
    const double seconds = (file.size() - 44) / (22050.0 * 2);
    EXPECT_GT(seconds, 5.0);
    EXPECT_LT(seconds, 60.0);
}

// Connecting to the session's speech service takes seconds (it may have to
// start, and it lists every voice): that happens off the main thread, whose
// events keep coming; the words count as being spoken meanwhile, and a stop
// drops them.
TEST_F(Speaking, TheSessionsServiceIsReachedOffTheMainThread)
{
    if (!SpeechQtEngine::present())
        GTEST_SKIP() << "Qt's speech-dispatcher engine is not installed";
    Speech session;
    session.speak("One two three.");
    EXPECT_TRUE(session.connecting());
    EXPECT_TRUE(session.speaking());
    session.stop();
    EXPECT_FALSE(session.speaking());

    QElapsedTimer gap;
    gap.start();
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.restart());
    });
    tick.start(10);
    QElapsedTimer waited;
    waited.start();
    while (session.connecting() && waited.elapsed() < 60000)
        spin(20);
    EXPECT_FALSE(session.connecting());
    EXPECT_LT(longest, 1500) << "connecting on the main thread alone takes about three seconds";
}
