#include "support/SpokenWav.h"
#include "support/TestHome.h"
#include "voice/AudioWavFile.h"
#include "voice/RecogniserModel.h"
#include "voice/RecogniserSphinx.h"
#include "voice/VoiceCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <optional>

namespace {

// Runs the event loop until `done` or `ms` have passed.
bool waitFor(const std::function<bool()>& done, int ms = 120000)
{
    QElapsedTimer timer;
    timer.start();
    // Sleeps between events, so that the CPU figure is the recogniser's.
    QTimer wake;
    wake.start(20);
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Heard {
    QString sentence;
    qint64 afterReleaseMs = -1;
    double cpuShare = 0; // of one core, while listening
};

// The recogniser as the program makes it, hearing WAV files in place of
// the microphone.
struct Listener {
    QString wav;
    bool realTime = false;
    AudioWavFile* source = nullptr;
    RecogniserSphinx recogniser{[] { return QStringLiteral("en"); }, [this] {
                                    source = new AudioWavFile(wav, realTime);
                                    return source;
                                }};
};

// Feeds the file through the recogniser's own audio path, "releases" once
// the file is heard, and waits for the final sentence.
Heard hear(Listener& listener, const QString& wav, bool realTime)
{
    listener.wav = wav;
    listener.realTime = realTime;
    RecogniserSphinx& recogniser = listener.recogniser;
    std::optional<QString> phrase;
    QObject::connect(&recogniser, &Recogniser::phraseRecognised, [&](const QString& text) { phrase = text; });
    recogniser.start(Recogniser::Words::commands);
    if (!waitFor([&] { return recogniser.listening(); }))
        return {};
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuSeconds();
    waitFor([&] { return listener.source->drained(); });
    Heard heard;
    heard.cpuShare = (cpuSeconds() - cpu0) / (double(wall.elapsed()) / 1000.0);
    QElapsedTimer release;
    release.start();
    recogniser.finish();
    if (!waitFor([&] { return phrase.has_value(); }))
        return {};
    heard.afterReleaseMs = release.elapsed();
    heard.sentence = *phrase;
    recogniser.disconnect();
    return heard;
}

} // namespace

TEST(RecogniserModelTest, EnglishFromTheSystemOthersOnlyFromTheUsersFolder)
{
    TestHome home;
    EXPECT_TRUE(Recogniser::available(QStringLiteral("en")));
    EXPECT_FALSE(Recogniser::available(QStringLiteral("tr")));
    EXPECT_FALSE(Recogniser::available(QStringLiteral("../en")));
    EXPECT_FALSE(Recogniser::available(QString()));

    // A Turkish model the user put under the data folder.
    const QString folder = RecogniserModel::userFolder(QStringLiteral("tr"));
    const QString en = QStringLiteral("/usr/share/pocketsphinx/model/en-us");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(en + "/en-us", folder + "/akustik"));
    ASSERT_TRUE(QFile::link(en + "/en-us.lm.bin", folder + "/dil.lm.bin"));
    EXPECT_FALSE(Recogniser::available(QStringLiteral("tr"))); // no dictionary yet
    ASSERT_TRUE(QFile::link(en + "/cmudict-en-us.dict", folder + "/sozluk.dict"));
    EXPECT_TRUE(Recogniser::available(QStringLiteral("tr")));
    EXPECT_EQ(RecogniserModel::find(QStringLiteral("tr"))->dictionary, folder + "/sozluk.dict");
}

TEST(AudioTest, FilesBecomeSixteenKilohertzMono)
{
    // Stereo at 48 kHz: one third of the frames, each the mean of its pair.
    QVector<qint16> stereo;
    for (int i = 0; i < 4800; ++i)
        stereo << qint16(1000) << qint16(3000);
    const QByteArray mono = AudioSource::toSpeech(stereo.constData(), 4800, 2, 48000);
    ASSERT_EQ(mono.size(), 1600 * 2);
    EXPECT_EQ(reinterpret_cast<const qint16*>(mono.constData())[800], 2000);

    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.wav"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("RIFF\x10\x00\x00\x00WAVEfmt \xff\xff\xff\x7f", 24); // a chunk claiming 2 GB
    bad.close();
    EXPECT_TRUE(AudioWavFile::read(bad.fileName()).isEmpty());
    AudioWavFile source(bad.fileName(), false);
    EXPECT_FALSE(source.open().isEmpty()); // says so rather than listening to nothing

    const QString wav = spokenWav(dir, QStringLiteral("hello"));
    ASSERT_FALSE(wav.isEmpty());
    EXPECT_GT(AudioWavFile::read(wav).size(), 16000); // more than half a second
}

// Spoken English commands, synthesised, heard through the audio path and
// parsed by the command grammar.
TEST(RecogniserTest, SpokenCommandsParseToTheirCommands)
{
    using Kind = VoiceCommand::Kind;
    const struct {
        const char* said;
        VoiceCommand expected;
    } cases[] = {
        {"tidy my desktop", VoiceCommand(Kind::tidy)},
        {"open your belly", VoiceCommand(Kind::openBelly)},
        {"stop talking", VoiceCommand(Kind::stopTalking)},
        {"give everything back", VoiceCommand(Kind::spitAll)},
        {"merge these screenshots into one pdf", VoiceCommand(Kind::merge)},
        {"make it smaller", VoiceCommand(Kind::shrink)},
        {"convert this to pdf", VoiceCommand::convertTo("pdf")},
        {"what can you do", VoiceCommand(Kind::help)},
    };
    QTemporaryDir dir;
    Listener listener; // one for all: every run starts afresh
    for (const auto& c : cases) {
        const QString wav = spokenWav(dir, QString::fromLatin1(c.said));
        ASSERT_FALSE(wav.isEmpty());
        const Heard heard = hear(listener, wav, false);
        const auto command = VoiceCommands::parse(heard.sentence);
        EXPECT_TRUE(command && *command == c.expected)
            << c.said << " was heard as \"" << heard.sentence.toStdString() << "\"";
    }
}

// The figures of a two-second phrase spoken in real time: the time from
// release to the sentence, and the CPU while listening.
TEST(RecogniserTest, TwoSecondPhraseIsReadySoonAfterRelease)
{
    QTemporaryDir dir;
    const QString wav = spokenWav(dir, QStringLiteral("turn these screenshots into a pdf"));
    ASSERT_FALSE(wav.isEmpty());
    const qsizetype ms = AudioWavFile::read(wav).size() / 32;
    Listener listener;
    const Heard heard = hear(listener, wav, true);
    std::printf("phrase of %lld ms: \"%s\" %lld ms after release, %.0f%% of one core while listening\n",
                (long long)ms, qPrintable(heard.sentence), (long long)heard.afterReleaseMs, heard.cpuShare * 100);
    EXPECT_EQ(VoiceCommands::parse(heard.sentence), VoiceCommand(VoiceCommand::Kind::merge));
    EXPECT_GE(heard.afterReleaseMs, 0);
    // A guard against a hang, not a timing: the figure above is what counts.
    EXPECT_LT(heard.afterReleaseMs, 15000);
}
