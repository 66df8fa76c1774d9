#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

// The shell's widget programs need a real X display (the monster draws with
// OpenGL and the hot keys are X grabs): run under xvfb-run they pass,
// without a display they are skipped.
TEST(ShellWidgets, ProgramPasses)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("NOMLET_PROGRAM", QStringLiteral(NOMLET_BINARY_DIR "/nomlet"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(NOMLET_HELPER_DIR "/shell_tests"), {});
    ASSERT_TRUE(program.waitForFinished(180000));
    const QString output = QString::fromUtf8(program.readAll());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ]"))) << output.toStdString();
}
