/*
 * Runs the motion preference against a fake gsettings placed first in PATH. The script logs its
 * arguments and prints "false", so the log shows how often a child was started and with what.
 * Answers arrive through callbacks while the test pumps the event loop, so each wait has its own
 * deadline.
 */
#include "platform/MotionPreference.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// GNOME's "enable-animations" false asks for still pictures. The answer is
// kept for the life of the process, so one case covers the Linux side.
TEST(GnomeMotionPreference, AsksGsettingsOnceAndDropsAnswersForGoneReceivers)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    QFile script(bin.path() + "/gsettings");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // $0 is the script's own path, so the arguments are appended to gsettings.args next to it, one
    // line for each run.
    script.write("#!/bin/sh\necho \"$@\" >> \"$0.args\"\necho false\n");
    // Closed before it is run: Linux refuses to execute a file that is still open for writing.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);

    GnomeMotionPreference motion;
    EXPECT_TRUE(motion.available());
    QObject receiver;
    auto gone = std::make_unique<QObject>();
    int answers = 0;
    bool reduced = false;
    bool goneAnswered = false;
    motion.reduced(&receiver, [&](bool value) {
        ++answers;
        reduced = value;
    });
    motion.reduced(gone.get(), [&](bool) { goneAnswered = true; });
    // Destroyed before any events are processed, so the pending answer has no receiver left and
    // its callback must not run.
    gone.reset();
    QElapsedTimer t;
    t.start();
    while (answers == 0 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(answers, 1);
    EXPECT_TRUE(reduced);
    EXPECT_FALSE(goneAnswered);

    // Asked again: the kept answer, no second child process.
    motion.reduced(&receiver, [&](bool value) {
        ++answers;
        reduced = value;
    });
    t.restart();
    while (answers == 1 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(answers, 2);
    qputenv("PATH", path);
    QFile args(bin.path() + "/gsettings.args");
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // A single line for three requests: the second shared the first one's child or its answer, and
    // the third used the kept answer.
    EXPECT_EQ(args.readAll(), "get org.gnome.desktop.interface enable-animations\n");
}
