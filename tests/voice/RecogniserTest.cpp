#include "support/SpokenWav.h"
#include "support/TestHome.h"
#include "voice/AudioWavFile.h"
#include "voice/RecogniserGrammar.h"
#include "voice/RecogniserModel.h"
#include "voice/RecogniserSphinx.h"
#include "voice/SpokenInTheRoom.h"
#include "voice/SpokenPhrases.h"
#include "voice/VoiceCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <iterator>
#include <optional>
#include <span>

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

// The sentences a JSGF rule accepts, for the simple grammar the recogniser
// uses: words, <rules>, (groups), [options], | and /weights/.
class GrammarSentences {
public:
    explicit GrammarSentences(const QString& jsgf)
    {
        static const QRegularExpression rule(QStringLiteral(R"((?:public\s+)?<(\w+)>\s*=\s*([^;]*);)"));
        for (auto it = rule.globalMatch(jsgf); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            m_rules[m.captured(1)] = m.captured(2);
        }
    }
    bool has(const QString& name) const { return m_rules.contains(name); }
    QStringList of(const QString& name) const
    {
        static const QRegularExpression token(QStringLiteral(R"(<\w+>|/[^/]*/|[|()\[\]]|[^\s|()\[\]<>/]+)"));
        QStringList tokens;
        for (auto it = token.globalMatch(m_rules.value(name)); it.hasNext();) {
            const QString t = it.next().captured();
            if (!t.startsWith(QLatin1Char('/')))
                tokens << t;
        }
        qsizetype at = 0;
        return alternatives(tokens, at);
    }

private:
    QStringList alternatives(const QStringList& tokens, qsizetype& at) const
    {
        QStringList all{QString()};
        QStringList done;
        for (; at < tokens.size(); ++at) {
            const QString& t = tokens[at];
            if (t == QLatin1String(")") || t == QLatin1String("]"))
                break;
            if (t == QLatin1String("|")) {
                done << all;
                all = {QString()};
                continue;
            }
            QStringList part;
            if (t == QLatin1String("(") || t == QLatin1String("[")) {
                part = alternatives(tokens, ++at);
                if (t == QLatin1String("["))
                    part << QString();
            } else if (t.startsWith(QLatin1Char('<'))) {
                part = of(t.mid(1, t.size() - 2));
            } else {
                part = {t};
            }
            QStringList longer;
            for (const QString& head : all)
                for (const QString& tail : part)
                    longer << (head + QLatin1Char(' ') + tail).simplified();
            all = longer;
        }
        return done + all;
    }

    QHash<QString, QString> m_rules;
};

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

// Every sentence the command grammar can hear is one the command parser
// maps: a sentence it cannot parse would reach the chat as if it were one.
TEST(RecogniserTest, EverySentenceOfTheCommandGrammarParsesToACommand)
{
    const GrammarSentences grammar(RecogniserGrammar::jsgf());
    ASSERT_TRUE(grammar.has("command"));
    const QStringList sentences = grammar.of("command");
    EXPECT_GT(sentences.size(), 1000);
    QStringList unparsed;
    for (const QString& sentence : sentences) {
        if (!VoiceCommands::parse(sentence))
            unparsed << sentence;
    }
    EXPECT_TRUE(unparsed.isEmpty()) << unparsed.size() << " unparsed, among them: "
                                    << unparsed.mid(0, 10).join(" / ").toStdString();
}

// Every phrase of the spoken tables means what the table says when read as
// text, and is a sentence of the command grammar, so that every miss of the
// recogniser on them (voice_table under bench/voice) is the recogniser's.
TEST(RecogniserTest, TheSpokenTablesMeanWhatTheySay)
{
    const QStringList sentences = GrammarSentences(RecogniserGrammar::jsgf()).of("command");
    for (const SpokenCommand& c : kSpokenCommands) {
        EXPECT_EQ(VoiceCommands::parse(QString::fromLatin1(c.said)), c.expected) << c.said;
        EXPECT_TRUE(sentences.contains(QString::fromLatin1(c.said))) << c.said << " is no sentence of the grammar";
    }
    for (const char* said : kEverydaySentences)
        EXPECT_FALSE(VoiceCommands::parse(QString::fromLatin1(said))) << said;
    EXPECT_GE(std::size(kEverydaySentences), 40u);
}

// Spoken in two voices: every English command is heard as its command, and
// everyday sentences (small talk, thanks, greetings, wishes) as no command,
// so that they go to the chat. A grammar alone hears each of them as the
// command it resembles most.
class SpokenTable : public testing::TestWithParam<const char*> {};

TEST_P(SpokenTable, CommandsAreHeardAndEverydaySentencesAreNot)
{
    using Kind = VoiceCommand::Kind;
    const struct {
        const char* said;
        VoiceCommand expected;
    } commands[] = {
        {"stop talking", VoiceCommand(Kind::stopTalking)},
        {"be quiet", VoiceCommand(Kind::stopTalking)},
        {"what can you do", VoiceCommand(Kind::help)},
        {"presentation mode", VoiceCommand(Kind::present)},
        {"hide my desktop", VoiceCommand(Kind::present)},
        {"clean up my downloads", VoiceCommand(Kind::sweepDownloads)},
        {"tidy the downloads", VoiceCommand(Kind::sweepDownloads)},
        {"save my layout", VoiceCommand(Kind::saveLayout)},
        {"restore my layout", VoiceCommand(Kind::restoreLayout)},
        {"put the icons back", VoiceCommand(Kind::restoreLayout)},
        {"focus", VoiceCommand(Kind::focus)},
        {"weekly report", VoiceCommand(Kind::weeklyCard)},
        {"merge these screenshots into one pdf", VoiceCommand(Kind::merge)},
        {"combine them", VoiceCommand(Kind::merge)},
        {"make it smaller", VoiceCommand(Kind::shrink)},
        {"compress this file", VoiceCommand(Kind::shrink)},
        {"copy the text", VoiceCommand(Kind::copyText)},
        {"extract text", VoiceCommand(Kind::copyText)},
        {"remove the background", VoiceCommand(Kind::cutout)},
        {"cut out this", VoiceCommand(Kind::cutout)},
        {"convert this to pdf", VoiceCommand::convertTo("pdf")},
        {"make it a jpg", VoiceCommand::convertTo("jpg")},
        {"turn these files into png", VoiceCommand::convertTo("png")},
        {"convert it to word", VoiceCommand::convertTo("docx")},
        {"tidy my desktop", VoiceCommand(Kind::tidy)},
        {"clean my desktop", VoiceCommand(Kind::tidy)},
        {"give everything back", VoiceCommand(Kind::spitAll)},
        {"spit them all out", VoiceCommand(Kind::spitAll)},
        {"give it back", VoiceCommand(Kind::spitLast)},
        {"undo", VoiceCommand(Kind::spitLast)},
        {"spit it out", VoiceCommand(Kind::spitLast)},
        {"open your belly", VoiceCommand(Kind::openBelly)},
        {"what did you eat", VoiceCommand(Kind::openBelly)},
        {"show me your belly", VoiceCommand(Kind::openBelly)},
    };
    // The first 28 everyday sentences, on which the other-speech prices
    // were chosen; the whole table is voice_table's (bench/voice).
    const std::span<const char* const> everyday = std::span(kEverydaySentences).first(28);
    const QString voice = QString::fromLatin1(GetParam());
    QTemporaryDir dir;
    Listener listener;
    const auto heard = [&](const char* said) {
        const QString wav = inTheRoom(spokenWav(dir, QString::fromLatin1(said), voice));
        EXPECT_FALSE(wav.isEmpty()) << said;
        return wav.isEmpty() ? QString() : hear(listener, wav, false).sentence;
    };
    int commandsHeard = 0;
    for (const auto& c : commands) {
        const QString sentence = heard(c.said);
        const auto command = VoiceCommands::parse(sentence);
        commandsHeard += command && *command == c.expected;
        EXPECT_TRUE(command && *command == c.expected)
            << voice.toStdString() << ": \"" << c.said << "\" was heard as \"" << sentence.toStdString() << "\"";
    }
    int everydayMapped = 0;
    for (const char* said : everyday) {
        const QString sentence = heard(said);
        const auto command = VoiceCommands::parse(sentence);
        everydayMapped += command.has_value();
        EXPECT_FALSE(command) << voice.toStdString() << ": \"" << said << "\" was heard as \""
                              << sentence.toStdString() << "\", the command " << command->printed().toStdString();
    }
    std::printf("%s: %d of %zu commands heard, %d of %zu everyday sentences taken for commands\n", GetParam(),
                commandsHeard, std::size(commands), everydayMapped, everyday.size());
}

INSTANTIATE_TEST_SUITE_P(Voices, SpokenTable, testing::Values("en-us", "en-gb"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "en-us" ? "American" : "British";
                         });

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
