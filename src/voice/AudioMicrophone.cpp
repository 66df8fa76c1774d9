/*
 * Captures the default input as 16-bit audio and emits it converted for speech. open() chooses a
 * format, starts the source and connects its device to pull(), which converts whatever has
 * arrived. close() undoes this, and also serves the destructor, a repeated open() and the error
 * paths. m_format must describe the running source, because pull() takes the channel count and
 * rate from it.
 */
#include "voice/AudioMicrophone.h"

#include "base/Lang.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>

AudioMicrophone::~AudioMicrophone()
{
    close();
}

QString AudioMicrophone::missing()
{
    return QMediaDevices::defaultAudioInput().isNull() ? noMicrophone() : QString();
}

QString AudioMicrophone::open()
{
    close();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    QAudioFormat format;
    format.setSampleRate(kRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isNull() && !device.isFormatSupported(format)) {
        format = device.preferredFormat();
        // Rate and channels may be the device's own, as toSpeech converts them, but the samples
        // must stay 16-bit because pull() reads them as qint16.
        format.setSampleFormat(QAudioFormat::Int16);
    }
    if (device.isNull() || format.sampleRate() <= 0 || format.channelCount() <= 0)
        return noMicrophone();
    m_format = format;
    m_audio = new QAudioSource(device, format, this);
    // Four blocks of 1024 frames: 8192 bytes, or 256 ms, at 16 kHz mono.
    m_audio->setBufferSize(format.bytesForFrames(1024) * 4);
    m_io = m_audio->start();
    if (!m_io || m_audio->error() != QAudio::NoError) {
        // The reason is read before close(), which clears m_audio.
        const QString why = m_audio->error() == QAudio::OpenError ? QStringLiteral("open error")
                                                                   : QStringLiteral("input error");
        close();
        return L("Mikrofon açılamadı: ", "Couldn't open the microphone: ") + why;
    }
    connect(m_io, &QIODevice::readyRead, this, &AudioMicrophone::pull);
    // Connected only after a successful start, so a failure to start is reported by the return
    // value and not by `failed` as well.
    connect(m_audio, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::StoppedState && m_audio && m_audio->error() != QAudio::NoError) {
            close();
            emit failed(L("Mikrofon açılamadı: ", "Couldn't open the microphone: ")
                        + QStringLiteral("input error"));
        }
    });
    return {};
}

void AudioMicrophone::close()
{
    if (!m_audio)
        return;
    if (m_io)
        m_io->disconnect(this);
    // Must precede stop(), whose state change could otherwise run the handler from open() and
    // enter close() again.
    m_audio->disconnect(this);
    m_audio->stop();
    // Deleted later because close() can be running inside one of this object's own signals.
    m_audio->deleteLater();
    m_audio = nullptr;
    m_io = nullptr;
}

void AudioMicrophone::pull()
{
    if (!m_io)
        return;
    const QByteArray bytes = m_io->readAll();
    const int channels = m_format.channelCount();
    // A frame takes 2 bytes per channel: 4096 bytes of stereo are 1024 frames.
    const qsizetype frames = bytes.size() / (2 * channels);
    if (frames <= 0)
        return;
    emit samples(toSpeech(reinterpret_cast<const qint16*>(bytes.constData()), frames, channels,
                          m_format.sampleRate()));
}
