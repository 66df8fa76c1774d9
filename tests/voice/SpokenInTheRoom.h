#pragma once

#include "voice/AudioWavFile.h"

#include <QDataStream>
#include <QFile>
#include <QString>
#include <QVector>

#include <algorithm>
#include <random>

// The sentence as a microphone hears it when the key is held: 0.4 s of a
// quiet room before and after the words, and the room under them. espeak-ng
// alone starts at the first sample and ends in digital silence.
inline QString inTheRoom(const QString& wav)
{
    const QByteArray words = AudioWavFile::read(wav);
    if (words.isEmpty())
        return {};
    const qsizetype pad = AudioSource::kRate * 4 / 10;
    QVector<qint16> pcm(pad + words.size() / 2 + pad, 0);
    std::copy_n(reinterpret_cast<const qint16*>(words.constData()), words.size() / 2, pcm.begin() + pad);
    std::mt19937 seed(7); // the same room every run
    std::normal_distribution<float> hiss(0.0f, 30.0f);
    for (qint16& sample : pcm)
        sample = qint16(std::clamp(float(sample) + hiss(seed), -32768.0f, 32767.0f));

    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 bytes = quint32(pcm.size() * 2);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(AudioSource::kRate) << quint32(AudioSource::kRate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    for (const qint16 sample : pcm)
        out << sample;
    const QString path = wav.chopped(4) + QStringLiteral("-room.wav");
    QFile saved(path);
    if (!saved.open(QIODevice::WriteOnly) || saved.write(file) != file.size())
        return {};
    return path;
}
