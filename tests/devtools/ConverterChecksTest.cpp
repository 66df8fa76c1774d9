/*
 * Runs the converter group of the self-test in a private home, with a fixed UTC time passed in,
 * and reads the verdicts from its printed lines.
 */
#include "devtools/SelfTest.h"
#include "platform/Defaults.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST_F(HomeTest, SelfTestConverterChecksPass)
{
    SelfTest test(Defaults::standard(), home.documents(), QDateTime(QDate(2026, 3, 15), QTime(8, 15), Qt::UTC));
    const int status = test.run({SelfTestChecks::converter});
    QStringList checks = test.lines().filter(QRegularExpression("^(GECTI|KALDI)  "));
    // An empty list would pass the loop below unnoticed.
    EXPECT_EQ(checks.size(), 8);
    for (const QString& line : checks)
        EXPECT_TRUE(line.startsWith("GECTI")) << line.toStdString();
    EXPECT_EQ(status, 0);
}
