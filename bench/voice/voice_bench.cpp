// The time from letting go of the key to the heard sentence, and what it is
// made of. Three English phrases of different lengths (espeak-ng, in a quiet
// room) are heard the way push-to-talk hears them: the recogniser of the
// program on its worker thread, the audio in real time, the key let go once
// the words are over. Then the same work on this thread, piece by piece:
// decoding while the key is held (both decoders, with the partial sentences
// the bubble shows) and closing the utterance, for the whole language model
// alone and with the command grammar.
//
// Usage: voice_bench [runs]   (5 runs of each phrase unless given)

#include "support/SpokenWav.h"
#include "support/TestHome.h"
#include "voice/AudioWavFile.h"
#include "voice/RecogniserDecoder.h"
#include "voice/RecogniserModel.h"
#include "voice/RecogniserSphinx.h"
#include "voice/SpokenInTheRoom.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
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
    // A warm start, as in the program: the model is loaded when the recogniser is made.
    recogniser.start(Recogniser::Words::commands);
    if (!waitFor([&] { return recogniser.listening(); }) || !waitFor([&] { return source && source->drained(); }))
        return {};
    QElapsedTimer release;
    release.start();
    recogniser.finish();
    if (!waitFor([&] { return phrase.has_value(); }))
        return {};
    return {double(release.nsecsElapsed()) / 1e6, *phrase};
}

struct Pieces {
    double decodeShare = 0; // decoding time per second of audio, while held
    double endMs = 0;       // closing the utterance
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
                decoder->best(); // the bubble's partial sentence, as the recogniser asks for it
        }
        shares << double(timer.nsecsElapsed()) / 1e9 / (double(pcm.size()) / 2 / AudioSource::kRate);
        timer.restart();
        decoder->end();
        ends << double(timer.nsecsElapsed()) / 1e6;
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
    std::printf("load average %s; %d runs of each phrase, medians (max)\n\n", qPrintable(loadAverage()), runs);
    for (const char* said : phrases) {
        const QString wav = inTheRoom(spokenWav(dir, QString::fromLatin1(said)));
        const QByteArray pcm = AudioWavFile::read(wav);
        if (pcm.isEmpty()) {
            std::printf("espeak-ng could not say \"%s\"\n", said);
            return 1;
        }
        QList<double> after;
        QString heard;
        for (int run = 0; run < runs; ++run) {
            const Release r = pushToTalk(wav);
            if (r.ms >= 0)
                after << r.ms;
            heard = r.heard;
        }
        const Pieces both = decode(*model, true, pcm, runs);
        const Pieces free = decode(*model, false, pcm, runs);
        const double afterMs = median(after);
        std::printf("\"%s\" (%.1f s of words, %.1f s held), heard \"%s\"\n", said,
                    double(pcm.size()) / 2 / AudioSource::kRate - 0.8, double(pcm.size()) / 2 / AudioSource::kRate,
                    qPrintable(heard));
        std::printf("  after release: %.0f ms (max %.0f)\n", afterMs,
                    after.isEmpty() ? 0.0 : *std::max_element(after.begin(), after.end()));
        std::printf("  closing the utterance: %.0f ms = language model %.0f ms + command grammar %.0f ms\n",
                    both.endMs, free.endMs, both.endMs - free.endMs);
        std::printf("  the rest (audio still queued for the worker, thread hops): %.0f ms\n",
                    std::max(0.0, afterMs - both.endMs));
        std::printf("  decoding while held: %.2f s per second of audio (language model alone %.2f s)\n\n",
                    both.decodeShare, free.decodeShare);
    }
    std::printf(
        "What limits it: closing the utterance, nearly all of it the language model's second pass and its\n"
        "lattice over the whole utterance, so it grows with the length of what was said; the command grammar\n"
        "costs little there. While the key is held both decoders work as the audio comes; when they fall\n"
        "behind (a busy machine: the recogniser's thread runs at low priority) the audio still queued at\n"
        "release is decoded first and adds to the wait.\n");
    return 0;
}
