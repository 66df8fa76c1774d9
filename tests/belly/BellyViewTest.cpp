#include "support/HelperProgram.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using testsupport::expectPassed;
using testsupport::runHelper;

// The page's widgets need a widget application: they run in a child program.
TEST(BellyViewWidgets, ProgramPasses)
{
    expectPassed(runHelper(QStringLiteral(NOMLET_HELPER_DIR "/belly_view_tests")));
}

// GNOME's "enable-animations" false keeps the cells still.
TEST(BellyViewWidgets, ReducedMotionFollowsTheDesktop)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    QFile script(bin.path() + "/gsettings");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"$@\" > \"$0.args\"\necho false\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin.path() + ':' + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("NOMLET_EXPECT_REDUCED"), QStringLiteral("1"));
    const auto run = runHelper(QStringLiteral(NOMLET_HELPER_DIR "/belly_view_tests"),
                               {QStringLiteral("--gtest_filter=*MotionFollowsTheDesktopAnimationSwitch")},
                               QStringLiteral("offscreen"), env, 60000);
    expectPassed(run);
    EXPECT_TRUE(run.output.contains(QLatin1String("[  PASSED  ] 1 test"))) << run.output.toStdString();
    QFile args(bin.path() + "/gsettings.args");
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), "get org.gnome.desktop.interface enable-animations\n");
}

// The page as the hub shows it, drawn by a real X server (the virtual
// display); the pictures stay in the build folder for a person to look at.
TEST(BellyViewScreenshot, RendersThePageToPng)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    const QString folder = QStringLiteral(NOMLET_BINARY_DIR "/artifacts");
    const QString output = folder + "/belly-page.png";
    QDir().mkpath(folder);
    QFile::remove(output);
    const auto run = runHelper(QStringLiteral(NOMLET_HELPER_DIR "/belly_screenshot"), {output}, QStringLiteral("xcb"));
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_GE(QImage(output).width(), 480) << run.output.toStdString();
}
