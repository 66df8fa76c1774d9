#pragma once

#include "voice/AudioSource.h"

#include <QTimer>

// A WAV file heard as if through the microphone: its samples in chunks of
// 1024 frames; paced in real time, followed by silence until closed, or as
// fast as the event loop runs, and then nothing. Only 16-bit PCM files.
class AudioWavFile : public AudioSource {
    Q_OBJECT
public:
    AudioWavFile(const QString& path, bool realTime, QObject* parent = nullptr);

    QString open() override;
    void close() override;

    // The file's samples as 16 kHz mono; empty when it is no 16-bit PCM WAV.
    static QByteArray read(const QString& path);

    // How much of the file has been handed over.
    bool drained() const { return m_at >= m_pcm.size(); }

private:
    void tick();

    QByteArray m_pcm;
    qsizetype m_at = 0;
    QTimer m_timer;
};
