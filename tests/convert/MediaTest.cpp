/*
 * Has ffmpeg generate short films and tones, converts them by target key through the fixture's
 * convert(), and reads the results back with ffprobe. Nothing is compared frame by frame: codec,
 * size, frame count and the number of streams stand for the picture and sound that should have
 * survived. Failed conversions are checked for their message and for leaving no file behind.
 */
#include "ConvertFixtures.h"

#include "convert/MediaConversion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace ConvertFixtures;

namespace {

// A test film (colour bars, optionally a tone) or a tone alone, made by ffmpeg.
QString film(const QString& path, double seconds, const QString& size, bool sound = true)
{
    // lavfi generates the picture, so no sample film is needed. -nostdin keeps ffmpeg from reading
    // the test run's own input.
    QStringList args{"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                     QString("testsrc=size=%1:rate=25:duration=%2").arg(size).arg(seconds)};
    // The tone is a second input; left out, the film has no audio stream at all, which the tests
    // of silent films rely on.
    if (sound)
        args << "-f" << "lavfi" << "-i" << QString("sine=frequency=440:duration=%1").arg(seconds) << "-c:a" << "aac";
    // These options belong to the output, so they follow the inputs and precede the path. The test
    // picture is RGB, and without yuv420p x264 would pick a format with full colour resolution,
    // unlike ordinary films.
    args << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-pix_fmt" << "yuv420p" << path;
    EXPECT_TRUE(run("ffmpeg", args).ok()) << path.toStdString();
    return path;
}

// ffmpeg chooses container and codec from the extension, so the same helper makes an .m4a song and
// a .mov that holds sound alone.
QString tone(const QString& path, int seconds)
{
    EXPECT_TRUE(run("ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                               QString("sine=frequency=440:duration=%1").arg(seconds), path})
                    .ok());
    return path;
}

QJsonArray streams(const QString& path, bool countFrames = false)
{
    QStringList args{"-v", "error", "-show_entries",
                     "stream=codec_type,codec_name,width,height,avg_frame_rate,nb_read_frames,sample_fmt", "-of",
                     "json"};
    // Counting decodes the whole file, so it is done on request; without it nb_read_frames is
    // missing from the answer.
    if (countFrames)
        args.prepend("-count_frames");
    const QByteArray json = run("ffprobe", args + QStringList{path}).stdoutBytes;
    // If ffprobe fails, its output doesn't parse and the array is empty. Reading the first entry
    // then gives an undefined value, so a caller's expectation fails instead of crashing.
    return QJsonDocument::fromJson(json).object().value("streams").toArray();
}

} // namespace

TEST_F(HomeTest, FilmBecomesGifOfTenFramesASecond)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString clip = film(dir + "/clip.mov", 3, "640x360");
    const Completion done = convert({clip}, "gif");
    // ASSERT, not EXPECT, because first() below must not be called on an empty list.
    ASSERT_EQ(done.outputs, QStringList{dir + "/clip.gif"}) << done.errors.join('\n').toStdString();
    const QJsonArray s = streams(done.outputs.first(), true);
    ASSERT_EQ(s.size(), 1);
    const QJsonObject gif = s.first().toObject();
    // 3 s × 10 frames = 30, against 75 in the source at 25 a second. ffprobe gives this count as a
    // string, the width and height as numbers.
    EXPECT_EQ(gif.value("nb_read_frames").toString(), "30");
    EXPECT_EQ(gif.value("avg_frame_rate").toString(), "10/1"); // 0.1 s per frame
    // Scaled to 480 wide with the shape kept: 360 × 480 / 640 = 270.
    EXPECT_EQ(gif.value("width").toInt(), 480);
    EXPECT_EQ(gif.value("height").toInt(), 270);
    EXPECT_TRUE(bytes(done.outputs.first()).contains("NETSCAPE2.0")); // loops
}

TEST_F(HomeTest, SmallFilmFitsTheBoxAndSoundTrackIsAudioOnly)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString clip = film(dir + "/clip.mp4", 1, "1920x1200");
    const Completion small = convert({clip}, "small");
    ASSERT_EQ(small.outputs, QStringList{dir + "/clip small.mp4"}) << small.errors.join('\n').toStdString();
    // Takes the first stream for the picture, so this relies on the video being written ahead of
    // the sound.
    const QJsonObject video = streams(small.outputs.first()).first().toObject();
    EXPECT_EQ(video.value("codec_name").toString(), "h264");
    EXPECT_LE(video.value("width").toInt(), 1280);
    EXPECT_LE(video.value("height").toInt(), 720);
    // The height decides here: 720 / 1200 = 0.6 is less than 1280 / 1920 = 0.67, giving 1152 ×
    // 720. Checking 720 exactly shows the film fills the box instead of merely fitting it.
    EXPECT_EQ(video.value("height").toInt(), 720);

    // A small film is never enlarged.
    const QString tiny = film(dir + "/tiny.mov", 1, "320x240", false);
    const Completion kept = convert({tiny}, "small");
    ASSERT_EQ(kept.outputs.size(), 1);
    EXPECT_EQ(streams(kept.outputs.first()).first().toObject().value("width").toInt(), 320);

    const Completion m4a = convert({clip}, "m4a");
    ASSERT_EQ(m4a.outputs, QStringList{dir + "/clip.m4a"});
    const QJsonArray audio = streams(m4a.outputs.first());
    // One stream left means that the picture was dropped, not carried along.
    ASSERT_EQ(audio.size(), 1);
    EXPECT_EQ(audio.first().toObject().value("codec_type").toString(), "audio");

    const Completion mov = convert({clip}, "mov");
    ASSERT_EQ(mov.outputs, QStringList{dir + "/clip.mov"});
    // Changing the container keeps both the picture and the sound.
    EXPECT_EQ(streams(mov.outputs.first()).size(), 2);
}

// Encoders map far more than they keep (x264 reserves per thread): HD and
// 4K films convert on every core of the machine, within the memory bound.
TEST_F(HomeTest, HdAnd4kFilmsConvertToEveryFilmTarget)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const struct {
        QString name;
        QString size;
        int width, height;
    } films[] = {{"hd", "1920x1080", 1920, 1080}, {"uhd", "3840x2160", 3840, 2160}};
    for (const auto& f : films) {
        SCOPED_TRACE(f.name.toStdString());
        // The source is a .mov, so the .mp4 made from it finds its plain name free and gets no
        // number.
        const QString clip = film(dir + "/" + f.name + ".mov", 0.5, f.size);
        const Completion mp4 = convert({clip}, "mp4");
        ASSERT_EQ(mp4.outputs, QStringList{dir + "/" + f.name + ".mp4"}) << mp4.errors.join('\n').toStdString();
        const QJsonObject video = streams(mp4.outputs.first()).first().toObject();
        EXPECT_EQ(video.value("codec_name").toString(), "h264");
        EXPECT_EQ(video.value("width").toInt(), f.width);
        EXPECT_EQ(video.value("height").toInt(), f.height);

        const Completion small = convert({clip}, "small");
        ASSERT_EQ(small.outputs, QStringList{dir + "/" + f.name + " small.mp4"}) << small.errors.join('\n').toStdString();
        // Both sizes are 16:9 and land exactly on 1280 × 720: HD by two thirds, 4K by one third.
        EXPECT_EQ(streams(small.outputs.first()).first().toObject().value("height").toInt(), 720);

        const Completion gif = convert({clip}, "gif");
        ASSERT_EQ(gif.outputs, QStringList{dir + "/" + f.name + ".gif"}) << gif.errors.join('\n').toStdString();
        EXPECT_EQ(streams(gif.outputs.first()).first().toObject().value("width").toInt(), 480);

        const Completion m4a = convert({clip}, "m4a");
        ASSERT_EQ(m4a.outputs, QStringList{dir + "/" + f.name + ".m4a"}) << m4a.errors.join('\n').toStdString();
        const QJsonArray audio = streams(m4a.outputs.first());
        ASSERT_EQ(audio.size(), 1);
        EXPECT_EQ(audio.first().toObject().value("codec_name").toString(), "aac");
    }
}

TEST_F(HomeTest, SoundBecomesSixteenBitWavAndAiff)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString song = tone(dir + "/song.m4a", 1);
    const Completion wav = convert({song}, "wav");
    ASSERT_EQ(wav.outputs, QStringList{dir + "/song.wav"});
    // Both formats hold 16-bit samples and differ in byte order: little-endian in WAV, big-endian
    // in AIFF.
    EXPECT_EQ(streams(wav.outputs.first()).first().toObject().value("codec_name").toString(), "pcm_s16le");
    const Completion aiff = convert({song}, "aiff");
    ASSERT_EQ(aiff.outputs, QStringList{dir + "/song.aiff"});
    EXPECT_EQ(streams(aiff.outputs.first()).first().toObject().value("codec_name").toString(), "pcm_s16be");
}

TEST_F(HomeTest, FilmsWithoutPicturesOrSoundFailCleanly)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString voice = tone(dir + "/voice.mov", 1); // a "film" with sound only
    const QString silent = film(dir + "/silent.mp4", 1, "160x120", false);
    const QStringList before = listing(dir);
    // The message depends on the target, not just on what is missing: the same soundless or
    // pictureless film is refused in other words for another key. The file's name is put in front.
    EXPECT_EQ(convert({voice}, "gif").errors, QStringList{"voice.mov: Couldn't read the video."});
    EXPECT_EQ(convert({voice}, "small").errors, QStringList{"voice.mov: This video can't be shrunk."});
    EXPECT_EQ(convert({silent}, "m4a").errors, QStringList{"silent.mp4: This file can't be exported."});
    EXPECT_EQ(convert({silent}, "wav").errors, QStringList{"silent.mp4: Couldn't convert the audio."});
    // Made after the listing was taken, so it has to be added to the expected names by hand.
    const QString empty = home.write("Desktop/empty.mp4", "");
    EXPECT_EQ(convert({empty}, "mov").errors, QStringList{"empty.mp4: This file can't be exported."});
    QStringList after = before + QStringList{"empty.mp4"};
    // The added name stands last, while the listing it is compared with is in order.
    after.sort();
    EXPECT_EQ(listing(dir), after);
}
