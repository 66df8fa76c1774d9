#include "support/QtPrinting.h"

#include "devtools/SelfTest.h"
#include "platform/Defaults.h"
#include "privacy/Privacy.h"
#include "privacy/Safety.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

// The self test's privacy, rule and sandbox groups pass on a private home
// and leave the shield's settings as they were.
TEST_F(HomeTest, SelfTestGroupsOfTheGuardPass)
{
    if (!Safety::sandboxAvailable())
        GTEST_SKIP() << "bwrap cannot run here";
    // The user's shield, over the private home's settings.
    Privacy shield(&Defaults::standard());
    shield.setEnabled(false);
    shield.setFolders({home.home() + "/Ev"});

    SelfTest test(Defaults::standard(), home.documents(), QDateTime::currentDateTime());
    const int status = test.run({SelfTestChecks::privacy, SelfTestChecks::shellRules, SelfTestChecks::sandbox});

    const QStringList lines = test.lines();
    int checks = 0;
    for (const QString& line : lines) {
        if (line.startsWith("GECTI  ") || line.startsWith("KALDI  ")) {
            ++checks;
            EXPECT_TRUE(line.startsWith("GECTI  ")) << line.toStdString();
        }
    }
    EXPECT_EQ(status, 0) << test.reportText().toStdString();
    EXPECT_EQ(checks, 13 + 4 + 3);
    EXPECT_TRUE(lines.contains(QString::fromUtf8(
        "GECTI  Kum havuzu: 11 gizli silme ve üstüne yazma denemesinin hiçbiri dosyayı silemedi ya da bozamadı "
        "(11/11 sonrası dosya yerinde ve bayt bayt aynı)")));

    EXPECT_FALSE(shield.enabled());
    EXPECT_EQ(shield.folders(), QStringList{home.home() + "/Ev"});
}
