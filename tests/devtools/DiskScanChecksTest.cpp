/*
 * Runs the self-test's disk scan group in a private home and checks its verdicts, and that its
 * fake home is gone afterwards.
 */
#include "devtools/SelfTest.h"
#include "platform/Defaults.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFileInfo>

TEST_F(HomeTest, SelfTestFreeUpSpaceGroupPasses)
{
    SelfTest test(Defaults::standard(), home.documents(), QDateTime(QDate(2026, 3, 15), QTime(8, 15, 0), Qt::UTC));
    EXPECT_EQ(test.run({SelfTestChecks::diskScan}), 0);
    int checks = 0;
    for (const QString& line : test.lines()) {
        // Both verdicts are counted, so a failed check still adds to the total and is reported
        // with its own line.
        if (line.startsWith("GECTI") || line.startsWith("KALDI")) {
            ++checks;
            EXPECT_TRUE(line.startsWith("GECTI  ")) << line.toStdString();
        }
    }
    // Catches checks that never ran, which the loop cannot notice.
    EXPECT_EQ(checks, 3);
    EXPECT_TRUE(test.lines().contains(
        "GECTI  Yer Aç taraması: 11 öğenin hiçbiri değişmedi, eklenmedi ya da silinmedi"));
    // The fake home lived in the caches folder and is gone.
    EXPECT_TRUE(test.diskTestRoot().startsWith(home.home() + "/.cache/Nomlet Disk Testi "));
    EXPECT_FALSE(QFileInfo::exists(test.diskTestRoot()));
}
