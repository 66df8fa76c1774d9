/*
 * Turns interleaved 16-bit audio into kRate mono by averaging the channels and then resampling,
 * and supplies the message for a missing microphone.
 */
#include "voice/AudioSource.h"

#include "base/Lang.h"

#include <cmath>

QString AudioSource::noMicrophone()
{
    return L("Mikrofon bulunamadı. Bir mikrofon bağlı mı?", "No microphone found. Is one connected?");
}

QByteArray AudioSource::toSpeech(const qint16* frames, qsizetype count, int channels, int rate)
{
    if (count <= 0 || channels <= 0 || rate <= 0)
        return {};
    QVector<float> mono(count);
    for (qsizetype i = 0; i < count; ++i) {
        // Summed as int, since two samples of 32767 already exceed qint16.
        int sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += frames[i * channels + c];
        mono[i] = float(sum) / float(channels);
    }
    // 480 frames at 48000 Hz become 160, each 3 input frames apart. At kRate the step is 1 and the
    // samples pass unchanged.
    const qsizetype outCount = rate == kRate ? count : qsizetype(double(count) * kRate / rate);
    QByteArray out(outCount * qsizetype(sizeof(qint16)), Qt::Uninitialized);
    auto* dst = reinterpret_cast<qint16*>(out.data());
    const double step = double(rate) / kRate;
    for (qsizetype i = 0; i < outCount; ++i) {
        // Linear interpolation is enough for speech going to a 16 kHz model.
        const double at = i * step;
        const auto left = qsizetype(at);
        // Past the last frame there is no neighbour, so it is blended with itself: 4 frames at
        // 8000 Hz put output 7 at 3.5, between frame 3 and frame 3.
        const qsizetype right = qMin(left + 1, count - 1);
        const double frac = at - double(left);
        const double v = mono[left] * (1.0 - frac) + mono[right] * frac;
        dst[i] = qint16(std::lround(qBound(-32768.0, v, 32767.0)));
    }
    return out;
}
