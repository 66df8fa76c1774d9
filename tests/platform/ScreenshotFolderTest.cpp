#include "platform/ScreenshotFolder.h"

#include "support/TestHome.h"

#include <QDir>
#include <QFile>

// The Pictures folder of user-dirs.dirs, and its Screenshots folder once
// the desktop has made one.
TEST_F(HomeTest, ScreenshotsLandInPicturesOrItsScreenshotsFolder)
{
    XdgScreenshotFolder screenshots;
    ASSERT_TRUE(screenshots.available());
    EXPECT_EQ(screenshots.folder(), home.pictures());

    ASSERT_TRUE(QDir().mkpath(home.pictures() + "/Screenshots"));
    EXPECT_EQ(screenshots.folder(), home.pictures() + "/Screenshots");

    // A Pictures folder under another name, as in a Turkish session.
    const QString resimler = home.home() + "/Resimler";
    ASSERT_TRUE(QDir().mkpath(resimler));
    home.write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Resimler\"\n");
    EXPECT_EQ(screenshots.folder(), resimler);

    // A file of that name is no folder.
    home.write("Resimler/Screenshots", "");
    EXPECT_EQ(screenshots.folder(), resimler);

    ASSERT_TRUE(QDir(resimler).removeRecursively());
    EXPECT_FALSE(screenshots.available());
    EXPECT_EQ(screenshots.folder(), QString());
}
