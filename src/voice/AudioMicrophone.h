#pragma once

#include "voice/AudioSource.h"

#include <QAudioFormat>
#include <QPointer>

class QAudioSource;
class QIODevice;

// The default input of the sound server (PulseAudio or PipeWire) through Qt
// Multimedia, asked for 16 kHz mono and converted when the device gives
// something else.
class AudioMicrophone : public AudioSource {
    Q_OBJECT
public:
    using AudioSource::AudioSource;
    ~AudioMicrophone() override;

    // "" when the sound server offers an input, else what to tell the user.
    static QString missing();

    QString open() override;
    void close() override;

private:
    void pull();

    QAudioSource* m_audio = nullptr;
    QPointer<QIODevice> m_io;
    QAudioFormat m_format;
};
