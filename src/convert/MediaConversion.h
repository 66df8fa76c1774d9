#pragma once

#include "platform/Result.h"

#include <QString>

// Films and sounds through the ffmpeg and ffprobe programs: H.264 and AAC
// in MP4 or MOV, a smaller film within 1280 × 720, the sound track as M4A,
// an animated GIF of the first seconds, WAV and AIFF as 16-bit PCM.
class MediaConversion {
public:
    static constexpr int kGifSeconds = 10;
    static constexpr int kGifFps = 10;
    static constexpr int kGifSide = 480;
    static constexpr int kSmallWidth = 1280;
    static constexpr int kSmallHeight = 720;
    static constexpr int kProbeTimeoutMs = 60 * 1000;
    static constexpr int kTimeoutMs = 60 * 60 * 1000; // a long film takes its time, but not for ever

    // `key`: "small", "mp4", "mov", "m4a", "gif", "wav", "aiff".
    static Result<QString> convert(const QString& path, const QString& key);

    struct Probe {
        bool ok = false;
        double duration = 0; // seconds; 0 when unknown
        bool video = false;
        bool audio = false;
        bool timedOut = false;
    };
    static Probe probe(const QString& path);
};
