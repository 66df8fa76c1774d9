// How well the recogniser of the program hears the desk commands and leaves
// everyday sentences to the chat. Every English phrasing of the commands and
// a table of everyday sentences (tests/voice/SpokenPhrases.h) are spoken by
// espeak-ng in two voices, as is and with a quiet room around the words, and
// heard through RecogniserSphinx fed the WAV files, a few recognisers at
// once. For each of the four conditions it prints the commands heard right,
// the commands acting as another command, and the everyday sentences acted
// on, for the half of the rows the recogniser's prices were chosen on and
// for the half held out, then every miss.
//
// Usage: voice_table [recognisers]   (half the cores, at most 4, unless given)

#include "support/SpokenWav.h"
#include "support/TestHome.h"
#include "voice/AudioWavFile.h"
#include "voice/RecogniserSphinx.h"
#include "voice/SpokenInTheRoom.h"
#include "voice/SpokenPhrases.h"
#include "voice/VoiceCommands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 120000)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.start(20);
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// The file heard through the recogniser's own audio path, released once it
// is all heard; the final sentence.
QString hear(RecogniserSphinx& recogniser, const AudioWavFile* const& source)
{
    std::optional<QString> phrase;
    QObject::connect(&recogniser, &Recogniser::phraseRecognised, [&](const QString& text) { phrase = text; });
    recogniser.start(Recogniser::Words::commands);
    if (!waitFor([&] { return recogniser.listening(); }))
        return {};
    waitFor([&] { return source && source->drained(); });
    recogniser.finish();
    waitFor([&] { return phrase.has_value(); });
    recogniser.disconnect();
    return phrase.value_or(QString());
}

// Each recogniser hears a fixed share in a fixed order, since what it heard
// last shapes how it hears the next (the decoder's running mean of the voice,
// and the front end's estimate of the room's noise, which it keeps from one
// utterance to the next).
QStringList hearAll(const QStringList& wavs, int workers)
{
    QVector<QString> heard(wavs.size());
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < workers; ++i) {
        threads.emplace_back(QThread::create([&, i] {
            QString wav;
            AudioWavFile* source = nullptr;
            RecogniserSphinx recogniser([] { return QStringLiteral("en"); }, [&] {
                source = new AudioWavFile(wav, false);
                return source;
            });
            for (qsizetype at = i; at < wavs.size(); at += workers) {
                wav = wavs[at];
                source = nullptr;
                heard[at] = hear(recogniser, source);
            }
        }));
        threads.back()->start();
    }
    for (const auto& thread : threads)
        thread->wait();
    return QStringList(heard.begin(), heard.end());
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestHome home;
    const int workers = argc > 1 ? std::max(1, atoi(argv[1])) : std::clamp(QThread::idealThreadCount() / 2, 1, 4);
    const struct {
        const char* name;
        const char* voice;
        bool room;
    } conditions[] = {
        {"en-us clean", "en-us", false},
        {"en-us in the room", "en-us", true},
        {"en-gb clean", "en-gb", false},
        {"en-gb in the room", "en-gb", true},
    };
    std::printf("load average %s, %d recognisers at once\n", qPrintable(loadAverage()), workers);
    for (const auto& condition : conditions) {
        QTemporaryDir dir;
        QStringList said;
        for (const SpokenCommand& c : kSpokenCommands)
            said << QString::fromLatin1(c.said);
        for (const char* sentence : kEverydaySentences)
            said << QString::fromLatin1(sentence);
        QStringList wavs;
        for (const QString& sentence : said) {
            const QString wav = spokenWav(dir, sentence, QString::fromLatin1(condition.voice));
            wavs << (condition.room ? inTheRoom(wav) : wav);
            if (wavs.last().isEmpty()) {
                std::printf("espeak-ng could not say \"%s\"\n", qPrintable(sentence));
                return 1;
            }
        }
        const QStringList heard = hearAll(wavs, workers);
        // Per half (0: tuned on, 1: held out).
        int commands[2] = {};
        int right[2] = {};
        int wrong[2] = {};
        int everyday[2] = {};
        int acted[2] = {};
        QStringList misses;
        const qsizetype spoken = qsizetype(std::size(kSpokenCommands));
        for (qsizetype at = 0; at < said.size(); ++at) {
            const auto command = VoiceCommands::parse(heard[at]);
            const QString line = QStringLiteral("  \"%1\" heard as \"%2\"").arg(said[at], heard[at]);
            if (at < spoken) {
                const int half = int(at % 2);
                const VoiceCommand& expected = kSpokenCommands[at].expected;
                ++commands[half];
                right[half] += command == expected;
                wrong[half] += command && *command != expected;
                if (command != expected)
                    misses << line + (command ? QStringLiteral(": ACTS AS ") + command->printed() : QString());
            } else {
                const int half = int((at - spoken) % 2);
                ++everyday[half];
                acted[half] += command.has_value();
                if (command)
                    misses << line + QStringLiteral(": ACTS AS ") + command->printed();
            }
        }
        for (const int half : {0, 1})
            std::printf("%s, %s: commands heard right %d/%d, acting wrongly %d; everyday sentences acted on %d/%d\n",
                        condition.name, half ? "held out" : "tuned on", right[half], commands[half], wrong[half],
                        acted[half], everyday[half]);
        std::printf("%s, all: commands heard right %d/%d (%.0f%%), acting wrongly %d; everyday acted on %d/%d\n",
                    condition.name, right[0] + right[1], commands[0] + commands[1],
                    100.0 * (right[0] + right[1]) / (commands[0] + commands[1]), wrong[0] + wrong[1],
                    acted[0] + acted[1], everyday[0] + everyday[1]);
        for (const QString& miss : misses)
            std::printf("%s\n", qPrintable(miss));
        std::fflush(stdout);
    }
    return 0;
}
