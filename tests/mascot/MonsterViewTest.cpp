/*
 * Starts the probe program, collects the "name value" lines it prints into a map and checks them
 * one by one. The probe must exit with 0 within 30 seconds before its output is read. Nothing is
 * checked on platforms other than xcb, where the test is skipped.
 */
#include <QGuiApplication>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

// The widget runs in a helper process with a real widget application.
TEST(MonsterViewProbe, AnimatesOnlyWhileShownAndDrawsTheMonster)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform";
    QProcess probe;
    probe.start(QStringLiteral(NOMLET_HELPER_DIR "/monster_view_probe"), {});
    // False on a timeout and also when the program cannot start.
    ASSERT_TRUE(probe.waitForFinished(30000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    QMap<QString, double> seen;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        // Skips lines without exactly two fields, such as the empty piece after the last newline.
        if (parts.size() == 2)
            seen[QString::fromUtf8(parts[0])] = parts[1].toDouble();
    }
    // The default of -1 matches no expected value, so a line the probe never printed fails its
    // check.
    EXPECT_EQ(seen.value("animating-before-show", -1), 0);
    EXPECT_EQ(seen.value("animating-shown", -1), 1);
    EXPECT_EQ(seen.value("phase-advanced", -1), 1);
    EXPECT_NEAR(seen.value("rig-width", -1), 1.1, 1e-3); // ten files in the belly
    EXPECT_EQ(seen.value("gl-ready", -1), 1);
    EXPECT_EQ(seen.value("corner-alpha", -1), 0);
    EXPECT_EQ(seen.value("centre-alpha", -1), 255);
    EXPECT_EQ(seen.value("burp-early-mouth", -1), 0);
    EXPECT_EQ(seen.value("burp-mouth", -1), 1);
    EXPECT_EQ(seen.value("burp-after-mouth", -1), 0);
    EXPECT_EQ(seen.value("animating-hidden", -1), 0);
    EXPECT_EQ(seen.value("still-while-hidden", -1), 1);
    EXPECT_EQ(seen.value("released-burp-ok", -1), 1);
}
