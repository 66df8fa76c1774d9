/*
 * Runs the belly group of the program's self-test in a test home and reads the verdicts from its
 * printed lines.
 */
#include "belly/BellyFixture.h"

#include "devtools/SelfTest.h"
#include "platform/Defaults.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

TEST_F(BellyTest, SelfTestBellyGroupPasses)
{
    SelfTest test(Defaults::standard(), home.documents(), QDateTime::currentDateTime());
    int status = -1;
    QEventLoop loop;
    // The group waits for work the store publishes on the main thread.
    QThread* worker = QThread::create([&] {
        status = test.run({SelfTestChecks::belly});
        onMain([&loop] { loop.quit(); });
    });
    worker->start();
    // Handles events on the main thread while the group runs on the worker. Going straight to
    // wait() would block the very work the group is waiting for.
    loop.exec();
    worker->wait();
    delete worker;

    const QStringList checks = test.lines().filter(QRegularExpression("^(GECTI|KALDI)  "));
    // Without this count an empty list would pass the loop below.
    EXPECT_EQ(checks.size(), 15);
    for (const QString& line : checks)
        EXPECT_TRUE(line.startsWith("GECTI  ")) << line.toStdString();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(checks.contains("GECTI  Yeme: 13 öğenin hepsi karında (13)"));
    EXPECT_TRUE(checks.contains("GECTI  Bayt bayt: 15/15 dosya tam eski yerinde ve aynı"));
}
