// The time from letting go of the key to the heard sentence, and what it is
// made of. Three English phrases of different lengths (espeak-ng, in a quiet
// room) are heard the way push-to-talk hears them: the recogniser of the
// program on its worker thread, the audio in real time, the key let go once
// the words are over. Then the same work on this thread, piece by piece:
// decoding while the key is held (both decoders, with the partial sentences
// the bubble shows) and closing the utterance, with the command grammar and
// for the whole language model alone.
//
// Usage: voice_bench [runs]   (5 runs of each phrase unless given)

#include "../CpuSeconds.h"
#include "support/SpokenWav.h"
#include "support/TestHome.h"
#include "voice/AudioWavFile.h"
#include "voice/RecogniserDecoder.h"
#include "voice/RecogniserModel.h"
#include "voice/RecogniserSphinx.h"
#include "voice/SpokenInTheRoom.h"
#include "voice/VoiceCommands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

// Runs the event loop until `done`, sleeping between events so that the
// CPU figure is the recogniser's.
bool waitFor(const std::function<bool()>& done, int ms = 60000)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.start(5);
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 0);
}

struct Release {
    double ms = -1;
    double cpuWhileHeld = 0; // CPU seconds the process got per second held
    QString heard;
};

// One push-to-talk run through the program's recogniser.
Release pushToTalk(const QString& wav)
{
    QPointer<AudioWavFile> source;
    RecogniserSphinx recogniser([] { return QStringLiteral("en"); },
                                [&] {
                                    source = new AudioWavFile(wav, true);
                                    return source.data();
                                });
    std::optional<QString> phrase;
    QObject::connect(&recogniser, &Recogniser::phraseRecognised, [&](const QString& text) { phrase = text; });
    recogniser.start(Recogniser::Words::commands);
    if (!waitFor([&] { return recogniser.listening(); }))
        return {};
    QElapsedTimer held;
    held.start();
    const double cpu = cpuSeconds();
    if (!waitFor([&] { return source && source->drained(); }))
        return {};
    Release r;
    r.cpuWhileHeld = (cpuSeconds() - cpu) / (double(held.nsecsElapsed()) / 1e9);
    QElapsedTimer release;
    release.start();
    recogniser.finish();
    if (!waitFor([&] { return phrase.has_value(); }))
        return {};
    r.ms = double(release.nsecsElapsed()) / 1e6;
    r.heard = *phrase;
    return r;
}

struct Pieces {
    double cpuPerSecond = 0; // decoding time per second of audio, while held
    double endMs = 0;        // closing the utterance
};

// The decoder's own work for one utterance, on this thread.
Pieces decode(const RecogniserModel& model, bool commands, const QByteArray& pcm, int runs)
{
    const std::unique_ptr<RecogniserDecoder> decoder = RecogniserDecoder::load(model, commands);
    QList<double> shares;
    QList<double> ends;
    const qsizetype chunk = 1024 * 2;
    for (int run = 0; run < runs; ++run) {
        decoder->begin(commands);
        QElapsedTimer timer;
        timer.start();
        int chunks = 0;
        for (qsizetype at = 0; at < pcm.size(); at += chunk) {
            decoder->feed(pcm.mid(at, chunk));
            if (++chunks % 4 == 0)
                decoder->best(); // the bubble's partial sentence, as often as the recogniser asks
        }
        shares << double(timer.nsecsElapsed()) / 1e9 / (double(pcm.size()) / 2 / AudioSource::kRate);
        timer.restart();
        decoder->end();
        ends << double(timer.nsecsElapsed()) / 1e6;
        decoder->settle();
    }
    return {median(shares), median(ends)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestHome home;
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const std::optional<RecogniserModel> model = RecogniserModel::find(QStringLiteral("en"));
    if (!model) {
        std::printf("no English speech model (pocketsphinx-en-us)\n");
        return 1;
    }
    QTemporaryDir dir;
    const char* phrases[] = {
        "undo",
        "turn these screenshots into a pdf",
        "what should i cook for dinner tonight with the rice and the beans we have",
    };
    std::printf("load average %s on %d cores; %d runs of each phrase: medians (max)\n\n", qPrintable(loadAverage()),
                QThread::idealThreadCount(), runs);
    for (const char* said : phrases) {
        const QString wav = inTheRoom(spokenWav(dir, QString::fromLatin1(said)));
        const QByteArray pcm = AudioWavFile::read(wav);
        if (pcm.isEmpty()) {
            std::printf("espeak-ng could not say \"%s\"\n", said);
            return 1;
        }
        QList<double> after;
        QList<double> got;
        QString heard;
        for (int run = 0; run < runs; ++run) {
            const Release r = pushToTalk(wav);
            if (r.ms < 0)
                continue;
            after << r.ms;
            got << r.cpuWhileHeld;
            heard = r.heard;
        }
        const Pieces both = decode(*model, true, pcm, runs);
        const Pieces free = decode(*model, false, pcm, runs);
        const double afterMs = median(after);
        const double queuedMs = std::max(0.0, afterMs - both.endMs);
        std::printf("\"%s\" (%.1f s held), heard \"%s\": %s\n", said, double(pcm.size()) / 2 / AudioSource::kRate,
                    qPrintable(heard), VoiceCommands::parse(heard) ? "a command" : "for the chat");
        std::printf("  after release: %.0f ms (max %.0f)\n", afterMs,
                    after.isEmpty() ? 0.0 : *std::max_element(after.begin(), after.end()));
        std::printf("  closing the utterance: %.0f ms (the language model's closing pass alone: %.0f ms)\n",
                    both.endMs, free.endMs);
        std::printf("  the rest: audio still queued at release, the hops between threads, a slower close on\n"
                    "  the busy recogniser thread: %.0f ms\n",
                    queuedMs);
        std::printf("  while held, decoding needs %.2f s of CPU per second of audio (the language model %.2f s);\n"
                    "  the recogniser got %.2f s per second\n",
                    both.cpuPerSecond, free.cpuPerSecond, median(got));
        const char* limit = afterMs < 50 ? "nothing to speak of: the sentence was there when the key was let go"
            : queuedMs > both.endMs     ? "audio still queued: the decoders fell behind while the key was held"
                                        : "closing the utterance: the language model's second pass over all of it";
        std::printf("  limited by %s\n\n", limit);
    }
    std::printf("A command is given as soon as the command grammar has closed the utterance; the language\n"
                "model's closing pass, which grows with the length of what was said, is then done after the\n"
                "sentence is on its way. A sentence for the chat waits for it. While the key is held both\n"
                "decoders follow the audio; on a busy machine they fall behind, and what is still queued at\n"
                "release is decoded first.\n");
    return 0;
}
