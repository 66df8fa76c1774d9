#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Sound for the recogniser: 16 kHz mono signed 16-bit little-endian samples,
// handed over in chunks on the main thread. Sources keep nothing: what they
// hear lives only in the chunks they emit.
class AudioSource : public QObject {
    Q_OBJECT
public:
    static constexpr int kRate = 16000;

    using QObject::QObject;

    // Starts hearing; a text for the user when it cannot, else empty.
    virtual QString open() = 0;
    virtual void close() = 0;

    // What the user is told when there is nothing to hear from.
    static QString noMicrophone();

    // Interleaved 16-bit frames of `channels` at `rate` as kRate mono.
    static QByteArray toSpeech(const qint16* frames, qsizetype count, int channels, int rate);

signals:
    void samples(const QByteArray& pcm);
    // The device stopped by itself; `problem` says why.
    void failed(const QString& problem);
};
