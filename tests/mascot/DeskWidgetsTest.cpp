#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

// Each widget test program runs with a real widget application in a child
// process; its own gtest report is shown when it fails.
class DeskWidgets : public ::testing::TestWithParam<const char*> {};

TEST_P(DeskWidgets, ProgramPasses)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform";
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(NOMLET_HELPER_DIR "/") + QString::fromLatin1(GetParam()), {});
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString output = QString::fromUtf8(program.readAll());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ]"))) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, DeskWidgets, ::testing::Values("monster_input_tests", "bubble_tests"));
