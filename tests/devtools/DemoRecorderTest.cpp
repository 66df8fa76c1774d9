/*
 * Records a private display with the demo recorder, shrinks the film and measures both files with
 * ffprobe, so the result is judged by the files themselves. A second test only changes the session
 * type in the environment and checks that recording is refused there.
 */
#include "devtools/DemoRecorder.h"

#include "support/PrivateDisplay.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// ffprobe's word on a video: its width, height and length in seconds.
struct Probe {
    int width = 0;
    int height = 0;
    double seconds = 0;
};

// Reads lines such as "width=2560" and takes the part after the equals sign. If ffprobe prints
// nothing, all values stay 0 and the caller's size checks fail.
Probe probe(const QString& file)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height:format=duration",
                        "-of", "default=noprint_wrappers=1", file});
    p.waitForFinished(30000);
    Probe out;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        const QString value = line.section('=', 1);
        if (line.startsWith("width="))
            out.width = value.toInt();
        else if (line.startsWith("height="))
            out.height = value.toInt();
        else if (line.startsWith("duration="))
            out.seconds = value.toDouble();
    }
    return out;
}

TEST(DemoRecorder, ThreeSecondsOfTheVirtualDisplayArePlayableAndShrink)
{
    PrivateDisplay display(QSize(2560, 1440));
    ASSERT_TRUE(display.valid());
    const QByteArray before = qgetenv("DISPLAY");
    // Has to happen before available() and start(), so that both see the private display and not
    // the one the tests were started on.
    qputenv("DISPLAY", display.name());
    ASSERT_TRUE(DemoRecorder::available());

    QTemporaryDir dir;
    const QString raw = dir.filePath("tanitim-ham.mov");
    DemoRecorder recorder;
    bool ended = false;
    QObject::connect(&recorder, &DemoRecorder::ended, [&](int, const QString&) { ended = true; });
    QString error;
    ASSERT_TRUE(recorder.start(raw, QRect(0, 0, 2560, 1440), &error)) << error.toStdString();
    // ffmpeg starts slowly on a busy machine: the three seconds count from
    // when it made its file, which it does once it grabs the display.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(raw); }, 120000));
    // The condition is never true, so this just lets the three seconds pass.
    waitFor([] { return false; }, 3000);
    recorder.stop();
    // The film is measured only after the recorder has reported its end, since ffmpeg still has to
    // finish the file after stop().
    EXPECT_TRUE(waitFor([&] { return ended; }, 120000));
    qputenv("DISPLAY", before);

    const Probe rawProbe = probe(raw);
    EXPECT_EQ(rawProbe.width, 2560);
    EXPECT_EQ(rawProbe.height, 1440);
    EXPECT_GT(rawProbe.seconds, 0.5);

    const QString small = dir.filePath("tanitim-kucuk.mov");
    ASSERT_TRUE(DemoRecorder::shrink(raw, small).ok());
    const Probe smallProbe = probe(small);
    // Both sides shrink by the same factor, 1920 / 2560 = 1080 / 1440 = 0.75, so the picture is
    // not distorted.
    EXPECT_EQ(smallProbe.width, 1920);
    EXPECT_EQ(smallProbe.height, 1080);
    EXPECT_NEAR(smallProbe.seconds, rawProbe.seconds, 0.5);
    // No partial file may be left beside the finished one.
    EXPECT_FALSE(QFileInfo::exists(small + ".part"));
}

TEST(DemoRecorder, WaylandSessionsAreNotRecorded)
{
    const QByteArray before = qgetenv("XDG_SESSION_TYPE");
    qputenv("XDG_SESSION_TYPE", "wayland");
    QString why;
    EXPECT_FALSE(DemoRecorder::available(&why));
    EXPECT_EQ(why, "wayland");
    qputenv("XDG_SESSION_TYPE", before);
}

} // namespace
