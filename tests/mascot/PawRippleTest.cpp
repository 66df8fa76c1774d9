#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

// The paw and the ripple are widgets: their cases run in a child process with
// a widget application.
TEST(PawAndRipple, ProgramPasses)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform";
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(NOMLET_HELPER_DIR "/paw_ripple_tests"), {});
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString output = QString::fromUtf8(program.readAll());
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ]"))) << output.toStdString();
}
