#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs the web-engine helper `report_render` off screen with `home` as its
// home and returns what it printed. The event loop runs meanwhile, so that
// servers of the test answer. Tests of other folders name the helper's path.
inline QString runEngineHelper(const QStringList& arguments, const QString& home,
                               const QString& helper = QStringLiteral(NOMLET_HELPER_DIR "/report_render"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The engine's own sandbox needs user namespaces a container may lack;
    // the page under test is the test's own.
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-proxy-server");
    env.insert("HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(helper, arguments);
    if (!program.waitForStarted())
        return QStringLiteral("NOT STARTED");
    QElapsedTimer timer;
    timer.start();
    while (program.state() != QProcess::NotRunning && timer.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        program.waitForFinished(50);
    }
    const QString output = QString::fromUtf8(program.readAll());
    return program.exitCode() == 0 ? output : output + QStringLiteral("\nEXIT ") + QString::number(program.exitCode());
}

// The addresses the helper saw requested, in order.
inline QStringList engineRequests(const QString& output)
{
    QStringList requests;
    for (const QString& line : output.split('\n'))
        if (line.startsWith("REQUEST "))
            requests << line.mid(8);
    return requests;
}
