#include "platform/ScreenshotFolder.h"

#include "platform/Defaults.h"

#include "support/PrivateDisplay.h"
#include "support/QtPrinting.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

// Without a tool of its own the desktop's screenshots go to
// Pictures/Screenshots when it exists, else Pictures, else the Desktop.
TEST_F(HomeTest, ScreenshotsLandInPicturesOrItsScreenshotsFolder)
{
    XdgScreenshotFolder screenshots("Unknown");
    ASSERT_TRUE(screenshots.available());
    EXPECT_EQ(screenshots.folder(), home.pictures());
    EXPECT_EQ(screenshots.namePrefix(), std::nullopt);

    ASSERT_TRUE(QDir().mkpath(home.pictures() + "/Screenshots"));
    EXPECT_EQ(screenshots.folder(), home.pictures() + "/Screenshots");

    // A Pictures folder under another name, as in a Turkish session.
    const QString resimler = home.home() + "/Resimler";
    ASSERT_TRUE(QDir().mkpath(resimler));
    home.write(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Resimler\"\nXDG_DESKTOP_DIR=\"$HOME/Masaustu\"\n");
    EXPECT_EQ(screenshots.folder(), resimler);

    // A file of that name is no folder.
    home.write("Resimler/Screenshots", "");
    EXPECT_EQ(screenshots.folder(), resimler);

    ASSERT_TRUE(QDir(resimler).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(home.home() + "/Masaustu"));
    EXPECT_EQ(screenshots.folder(), home.home() + "/Masaustu");
    ASSERT_TRUE(QDir(home.home() + "/Masaustu").removeRecursively());
    EXPECT_FALSE(screenshots.available());
    EXPECT_EQ(screenshots.folder(), QString());
}

// The program's own setting wins; only local folders count, whoever names them.
TEST_F(HomeTest, AnOverrideWinsWhenItIsLocal)
{
    Defaults& d = Defaults::standard();
    XdgScreenshotFolder screenshots("KDE", &d);
    const struct {
        QString value;
        QString folder;
    } cases[] = {
        {home.root() + "/shots/", home.root() + "/shots"},
        {QUrl::fromLocalFile(home.root() + "/Ekran görüntüleri").toString(), home.root() + "/Ekran görüntüleri"},
        {"~/Shots/../Snaps", home.home() + "/Snaps"},
        {"smb://server/share", home.pictures()},
        {"file://server/share", home.pictures()},
        {"relative/shots", home.pictures()},
        {"", home.pictures()},
    };
    for (const auto& c : cases) {
        raw(d).set(ScreenshotFolder::overrideKey, c.value);
        EXPECT_EQ(screenshots.folder(), c.folder) << c.value.toStdString();
    }
}

// Spectacle's settings file, in both of its forms, and Xfce's.
TEST_F(HomeTest, KdeAndXfceToolsNameTheirFolders)
{
    XdgScreenshotFolder kde("KDE");
    home.write(".config/spectaclerc", "[General]\nlaunchAction=UseLastUsedCapturemode\n\n"
                                      "[ImageSave]\nimageFilenameTemplate=Ekran_<yyyy><MM><dd>\n"
                                      "imageSaveLocation=file://" + home.home().toUtf8() + "/Pictures/Ekranlar\n");
    EXPECT_EQ(kde.folder(), home.pictures() + "/Ekranlar");
    EXPECT_EQ(kde.namePrefix(), QString("Ekran_"));

    // Plasma 5; an entry that asks the shell to expand it is not read.
    home.write(".config/spectaclerc", "[Save]\ndefaultSaveLocation[$e]=$(touch /tmp/x)\n"
                                      "saveFilenameFormat=%Y%m%d-%H%M%S\n"
                                      "defaultSaveLocation=~/Pictures/Eski\n");
    EXPECT_EQ(kde.folder(), home.pictures() + "/Eski");
    EXPECT_EQ(kde.namePrefix(), QString(""));

    home.write(".config/spectaclerc", "[ImageSave]\nimageSaveLocation=sftp://host/shots\n");
    EXPECT_EQ(kde.folder(), home.pictures());
    EXPECT_EQ(kde.namePrefix(), std::nullopt);

    home.write(".config/xfce4/xfce4-screenshooter",
               "app=ristretto\nscreenshot_dir=file://" + home.home().toUtf8() + "/Documents\n");
    EXPECT_EQ(XdgScreenshotFolder("XFCE").folder(), home.documents());
    // Another desktop takes the first tool that names a folder.
    EXPECT_EQ(XdgScreenshotFolder("LXQt").folder(), home.documents());
}

// GNOME's own tool setting, through GIO with a private settings file and a
// schema compiled for the test; without it, GNOME Shell's folder, made only
// at the first screenshot. One case: GIO fixes its settings at first use.
TEST(XdgScreenshotFolder, GnomeTakesGnomeScreenshotsFolderElseTheShells)
{
    if (QStandardPaths::findExecutable("glib-compile-schemas").isEmpty()
        || QStandardPaths::findExecutable("gsettings").isEmpty())
        GTEST_SKIP() << "glib-compile-schemas and gsettings are needed";
    TestHome home;
    QTemporaryDir schemas;
    QFile xml(schemas.path() + "/org.gnome.gnome-screenshot.gschema.xml");
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    xml.write("<schemalist><schema id=\"org.gnome.gnome-screenshot\" path=\"/org/gnome/gnome-screenshot/\">"
              "<key name=\"auto-save-directory\" type=\"s\"><default>''</default></key></schema></schemalist>");
    xml.close();
    ASSERT_EQ(QProcess::execute("glib-compile-schemas", {schemas.path()}), 0);
    qputenv("GSETTINGS_SCHEMA_DIR", QFile::encodeName(schemas.path()));
    qputenv("GSETTINGS_BACKEND", "keyfile");

    XdgScreenshotFolder gnome("ubuntu:GNOME");
    EXPECT_EQ(gnome.folder(), home.pictures() + "/Screenshots");
    EXPECT_FALSE(QFileInfo::exists(gnome.folder()));
    EXPECT_EQ(gnome.namePrefix(), std::nullopt);

    const auto set = [](const QString& value) {
        QProcess p;
        p.start("gsettings", {"set", "org.gnome.gnome-screenshot", "auto-save-directory", value});
        ASSERT_TRUE(p.waitForFinished(10000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    };
    set(QUrl::fromLocalFile(home.home() + "/Ekranlar").toString());
    EXPECT_TRUE(waitFor([&] { return gnome.folder() == home.home() + "/Ekranlar"; })) << gnome.folder().toStdString();
    set("smb://server/share");
    EXPECT_TRUE(waitFor([&] { return gnome.folder() == home.pictures() + "/Screenshots"; }))
        << gnome.folder().toStdString();
}
