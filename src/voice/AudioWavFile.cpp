/*
 * Feeds a WAV file through the same signal as a live source. The constructor loads and converts
 * the whole file with read(); open() rewinds and starts the timer, and each tick sends the next
 * chunk. close() only stops the timer, so a later open() begins again at the start. The timer's
 * interval also selects the mode: above zero, silence follows the file; at zero, the timer stops
 * itself.
 */
#include "voice/AudioWavFile.h"

#include "base/Lang.h"

#include <QFile>
#include <QtEndian>

namespace {
constexpr qsizetype kChunkFrames = 1024;
// 1024 frames at 16 kHz last 64 ms, so paced chunks go out at the speed of speech.
constexpr int kChunkMs = 1000 * kChunkFrames / AudioSource::kRate;
} // namespace

AudioWavFile::AudioWavFile(const QString& path, bool realTime, QObject* parent)
    : AudioSource(parent)
    , m_pcm(read(path))
{
    m_timer.setInterval(realTime ? kChunkMs : 0);
    connect(&m_timer, &QTimer::timeout, this, &AudioWavFile::tick);
}

QByteArray AudioWavFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024 * 1024)
        return {};
    const QByteArray data = file.readAll();
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        return {};
    int channels = 0;
    int rate = 0;
    int bits = 0;
    qsizetype at = 12;
    while (at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        const qsizetype size = qFromLittleEndian<quint32>(data.constData() + at + 4);
        const qsizetype body = at + 8;
        // A chunk claiming more than the file holds ends the parsing, except for `data`, whose
        // length is cut to fit below.
        if (size > data.size() - body && id != "data")
            return {};
        if (id == "fmt " && size >= 16) {
            const char* f = data.constData() + body;
            if (qFromLittleEndian<quint16>(f) != 1) // PCM only
                return {};
            channels = qFromLittleEndian<quint16>(f + 2);
            rate = int(qFromLittleEndian<quint32>(f + 4));
            bits = qFromLittleEndian<quint16>(f + 14);
        } else if (id == "data") {
            // The format has to be known by now: a file with `data` ahead of `fmt ` is refused.
            if (channels <= 0 || rate <= 0 || bits != 16)
                return {};
            // Writers that stream leave the size at its maximum: take what is there.
            const qsizetype bytes = qMin(size, data.size() - body);
            const qsizetype frames = bytes / (2 * channels);
            return toSpeech(reinterpret_cast<const qint16*>(data.constData() + body), frames, channels, rate);
        }
        // Chunks are padded to an even length, so one of 5 bytes is followed by the next header
        // after 6.
        at = body + size + (size & 1);
    }
    return {};
}

QString AudioWavFile::open()
{
    // Empty also covers a file that could not be read or has an unsupported format, so those give
    // the same message.
    if (m_pcm.isEmpty())
        return noMicrophone();
    m_at = 0;
    m_timer.start();
    return {};
}

void AudioWavFile::close()
{
    m_timer.stop();
}

void AudioWavFile::tick()
{
    const qsizetype chunk = kChunkFrames * qsizetype(sizeof(qint16));
    if (m_at < m_pcm.size()) {
        emit samples(m_pcm.mid(m_at, chunk));
        // May step past the end: 5000 bytes go out as 2048, 2048 and 904, leaving m_at at 6144,
        // which drained() allows for with >=.
        m_at += chunk;
    } else if (m_timer.interval() > 0) {
        emit samples(QByteArray(chunk, '\0'));
    } else {
        // Unpaced: a flood of silence would only load the decoder.
        m_timer.stop();
    }
}
