/*
 * Converts video and audio by running ffprobe and ffmpeg as child processes. A conversion first
 * probes the source for its length and kinds of stream, and the key then picks one of four
 * recipes. Each recipe checks the probe, builds its arguments, lets ffmpeg write into the
 * Workspace and publishes the finished file. The Workspace is created before the probe and lives
 * until the recipe returns, so it outlasts the publishing. A time-out keeps its own message all
 * the way up.
 */
#include "MediaConversion.h"

#include "Workspace.h"

#include "base/Lang.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// "file:" and an absolute path: a name starting with "-" or holding ":" is
// never taken for an option or a protocol.
QString input(const QString& path)
{
    return "file:" + QFileInfo(path).absoluteFilePath();
}

// Fails with the time-out's own text, else with `failed`.
Result<void> ffmpeg(Workspace& work, const QStringList& arguments, const QString& output, const QString& failed)
{
    ProcessRunner::Options options;
    options.program = "ffmpeg";
    // The output comes last because ffmpeg applies the options before a file name to that file.
    // With -n it refuses to overwrite, and with -nostdin it never waits for an answer.
    options.arguments = QStringList{"-nostdin", "-hide_banner", "-loglevel", "error", "-n"} + arguments
                        + QStringList{"file:" + output};
    options.timeoutMs = MediaConversion::kTimeoutMs;
    options.mergeChannels = true;
    options.maxOutput = 1024 * 1024;
    const ProcessRunner::Result result = Workspace::run(options, work.path("ffmpeg"));
    if (result.timedOut)
        return Failure{Workspace::tookTooLong()};
    // A clean exit is not enough: the output must also exist and hold at least one byte before a
    // recipe may publish it.
    if (!result.ok() || !QFileInfo(output).isFile() || QFileInfo(output).size() <= 0)
        return Failure{failed};
    return {};
}

Result<QString> publish(const QString& file, const QString& source, const QString& stem, const QString& ext)
{
    return Workspace::publish(file, Workspace::folder(source), stem, ext);
}

Result<QString> gif(const QString& path, const MediaConversion::Probe& probe, Workspace& work)
{
    using M = MediaConversion;
    const QString unreadable = L("Video okunamadı.", "Couldn't read the video.");
    // The probe gives 0 for a length it could not learn, so such a video stops here. Written as a
    // negation, the test would turn away NaN as well.
    if (!probe.video || !(probe.duration > 0))
        return Failure{unreadable};
    const double seconds = std::min(probe.duration, double(M::kGifSeconds));
    // The cast cuts off the fraction: at 10 frames a second, 2.57 seconds would give 25 frames. A
    // clip shorter than one frame would give 0, so max asks for at least one.
    const int frames = std::max(1, int(seconds * M::kGifFps));
    const QString side = QString::number(M::kGifSide);
    // Frames are dropped and scaled first, so the palette is made from just the pixels that end up
    // in the GIF. The stream is then split: one copy yields the palette, the other is drawn with
    // it.
    const QString filter = QString("fps=%1,scale=w=%2:h=%2:force_original_aspect_ratio=decrease,"
                                   "split[a][b];[a]palettegen[p];[b][p]paletteuse")
                               .arg(M::kGifFps)
                               .arg(side);
    const QString file = work.path("out.gif");
    // Placed before -i, -t limits how much of the source is read. A -loop of 0 makes the GIF
    // repeat without end.
    if (const Result<void> made = ffmpeg(work,
                                         {"-t", QString::number(M::kGifSeconds), "-i", input(path), "-vf", filter,
                                          "-loop", "0", "-frames:v", QString::number(frames), "-an"},
                                         file, L("GIF oluşturulamadı.", "Couldn't make the GIF."));
        !made)
        return Failure{made.error()};
    return publish(file, path, Workspace::stem(path), "gif");
}

Result<QString> pcm(const QString& path, const QString& key, const MediaConversion::Probe& probe, Workspace& work)
{
    const QString failed = L("Ses dönüştürülemedi.", "Couldn't convert the audio.");
    if (!probe.audio)
        return Failure{failed};
    // Any key but "wav" is treated as AIFF here; convert sends only these two. The sample format
    // follows the container: little-endian for WAV, big-endian for AIFF.
    const bool wav = key == "wav";
    const QString file = work.path(wav ? "out.wav" : "out.aiff");
    if (const Result<void> made = ffmpeg(work,
                                         {"-i", input(path), "-map", "0:a:0", "-vn", "-c:a",
                                          wav ? "pcm_s16le" : "pcm_s16be", "-f", wav ? "wav" : "aiff"},
                                         file, failed);
        !made)
        return Failure{made.error()};
    return publish(file, path, Workspace::stem(path), wav ? "wav" : "aiff");
}

// The quotes inside the filter keep the commas of min() from being read as the separator between
// two filters. Taking the smaller of box and source side is what prevents enlarging.
Result<QString> small(const QString& path, const MediaConversion::Probe& probe, Workspace& work)
{
    using M = MediaConversion;
    if (!probe.video)
        return Failure{L("Bu video küçültülemiyor.", "This video can't be shrunk.")};
    // Fit within the box, never enlarge, keep even sides for H.264.
    const QString filter = QString("scale=w='min(%1,iw)':h='min(%2,ih)':force_original_aspect_ratio=decrease:"
                                   "force_divisible_by=2")
                               .arg(M::kSmallWidth)
                               .arg(M::kSmallHeight);
    const QString file = work.path("out.mp4");
    // The question mark makes the audio optional, so a silent video still converts. With
    // +faststart the index moves to the front of the file, and playback can begin before all of it
    // has arrived.
    if (const Result<void> made = ffmpeg(work,
                                         {"-i", input(path), "-map", "0:v:0", "-map", "0:a:0?", "-vf", filter, "-c:v",
                                          "libx264", "-preset", "medium", "-crf", "26", "-pix_fmt", "yuv420p", "-c:a",
                                          "aac", "-b:a", "128k", "-movflags", "+faststart", "-f", "mp4"},
                                         file, L("Küçültme yarıda kaldı.", "Shrinking stopped."));
        !made)
        return Failure{made.error()};
    return publish(file, path, Workspace::stem(path) + L(" küçük", " small"), "mp4");
}

Result<QString> exported(const QString& path, const QString& key, const MediaConversion::Probe& probe, Workspace& work)
{
    const bool audioOnly = key == "m4a";
    // Audio export needs an audio stream; the other keys accept either kind. That check matters
    // because both maps below are optional, and with neither stream ffmpeg would have nothing to
    // write.
    if (audioOnly ? !probe.audio : !(probe.video || probe.audio))
        return Failure{L("Bu dosya dışa aktarılamıyor.", "This file can't be exported.")};
    QStringList args{"-i", input(path)};
    if (audioOnly) {
        // "ipod" is ffmpeg's name for its M4A container.
        args << "-map" << "0:a:0" << "-vn" << "-c:a" << "aac" << "-b:a" << "256k" << "-f" << "ipod";
    } else {
        // The key itself is the container name given to -f, so one that ffmpeg doesn't know ends
        // in the failure text below. The lower CRF, 18 against 26 in small, keeps more quality in
        // a larger file.
        args << "-map" << "0:v:0?" << "-map" << "0:a:0?" << "-c:v" << "libx264" << "-preset" << "medium" << "-crf"
             << "18" << "-pix_fmt" << "yuv420p" << "-c:a" << "aac" << "-b:a" << "256k" << "-f" << key;
        if (key == "mp4")
            args << "-movflags" << "+faststart";
    }
    const QString file = work.path("out." + key);
    if (const Result<void> made = ffmpeg(work, args, file, L("Dönüştürme yarıda kaldı.", "The conversion stopped."));
        !made)
        return Failure{made.error()};
    return publish(file, path, Workspace::stem(path), key);
}

} // namespace

MediaConversion::Probe MediaConversion::probe(const QString& path)
{
    Probe probe;
    if (!QFileInfo(path).isFile())
        return probe;
    ProcessRunner::Options options;
    options.program = "ffprobe";
    options.arguments = {"-v", "error", "-show_entries", "format=duration:stream=codec_type", "-of", "json",
                         input(path)};
    options.timeoutMs = kProbeTimeoutMs;
    const ProcessRunner::Result result = Workspace::run(options, {});
    // Set before the early return, so that a time-out can be told from a file ffprobe could not
    // read.
    probe.timedOut = result.timedOut;
    if (!result.ok())
        return probe;
    const QJsonObject root = QJsonDocument::fromJson(result.stdoutBytes).object();
    probe.ok = true;
    probe.duration = root.value("format").toObject().value("duration").toString().toDouble();
    if (!std::isfinite(probe.duration) || probe.duration < 0)
        probe.duration = 0;
    for (const QJsonValue& stream : root.value("streams").toArray()) {
        const QString type = stream.toObject().value("codec_type").toString();
        probe.video = probe.video || type == "video";
        probe.audio = probe.audio || type == "audio";
    }
    return probe;
}

Result<QString> MediaConversion::convert(const QString& path, const QString& key)
{
    Workspace work;
    if (!work.isValid())
        return Failure{L("Dönüştürme yarıda kaldı.", "The conversion stopped.")};
    // Only the time-out is handled here. Any other failed probe leaves both stream flags false,
    // and each recipe then refuses with its own message.
    const Probe info = probe(path);
    if (info.timedOut)
        return Failure{Workspace::tookTooLong()};
    if (key == "gif")
        return gif(path, info, work);
    if (key == "wav" || key == "aiff")
        return pcm(path, key, info, work);
    if (key == "small")
        return small(path, info, work);
    // Every key not taken above lands here, "m4a" among them.
    return exported(path, key, info, work);
}
