#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {

struct HelperRun {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QString output; // standard output and error together (or output alone, when asked)
};

// Runs one of the folder's helper programs (widget tests need a widget
// application, which the test binaries do not have) and waits for it.
// `platform` sets QT_QPA_PLATFORM; empty keeps the caller's. `channels`
// ForwardedErrorChannel keeps the output to what the program answers and
// passes what its libraries warn of to the test's log.
inline HelperRun runHelper(const QString& path, const QStringList& arguments = {},
                           const QString& platform = QStringLiteral("offscreen"),
                           QProcessEnvironment env = QProcessEnvironment::systemEnvironment(),
                           int timeoutMs = 180000, QProcess::ProcessChannelMode channels = QProcess::MergedChannels)
{
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(channels);
    program.start(path, arguments);
    HelperRun run;
    run.finished = program.waitForFinished(timeoutMs);
    if (!run.finished)
        program.kill();
    run.output = QString::fromUtf8(program.readAll());
    run.crashed = program.exitStatus() != QProcess::NormalExit;
    run.exitCode = program.exitCode();
    return run;
}

// The helper ran every one of its gtest cases and all passed.
inline void expectPassed(const HelperRun& run)
{
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_FALSE(run.crashed) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QLatin1String("[  PASSED  ]"))) << run.output.toStdString();
}

} // namespace testsupport
