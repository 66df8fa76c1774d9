/*
 * Checks that the desktop background is read from GNOME's settings and follows changes made by
 * another process. The gsettings tool writes one key at a time, and the test polls current() until
 * the expected picture and colour appear. The settings persist from one step to the next, so the
 * order of the steps is part of the test.
 */
#include "platform/Wallpaper.h"

#include "support/PrivateDisplay.h"
#include "support/TestHome.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The real gsettings tool writes, as the desktop's settings panel would.
void gsettingsSet(const char* schema, const char* key, const QString& value)
{
    // A failed ASSERT leaves only this helper, not the calling test; the caller then fails on its
    // own when the expected background does not appear.
    QProcess p;
    p.start("gsettings", {"set", schema, key, value});
    ASSERT_TRUE(p.waitForFinished(10000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// Writes a real PNG, so that the path names a picture that exists.
QString picture(const TestHome& home, const QString& name)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = home.home() + '/' + name;
    image.save(path, "PNG");
    return path;
}

} // namespace

// GNOME's background keys, written through GSettings into a private
// settings file and read back in process as they change. One case: GIO
// fixes the settings file at its first use in a process.
TEST(GSettingsWallpaper, ReadsGnomesBackground)
{
    if (QStandardPaths::findExecutable("gsettings").isEmpty())
        GTEST_SKIP() << "gsettings is needed";
    // Has to be set before GIO is first used here; the gsettings processes started later inherit
    // it and so write to the same store.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    TestHome home;
    // The space and the non-ASCII letters have to survive the way from path to file URL and back.
    const QString light = picture(home, "Duvar kağıdı.png");
    const QString dark = picture(home, "karanlık.png");
    // The only slide is the dark picture. The slideshow step runs in the light style, so getting
    // that picture shows it was taken from the XML.
    home.write("slides.xml", ("<background><starttime><year>2024</year></starttime><static><duration>60</duration>"
                              "<file><size width=\"4\" height=\"3\">" + dark + "</size></file></static></background>")
                                 .toUtf8());

    GSettingsWallpaper gnome("ubuntu:GNOME");
    ASSERT_TRUE(gnome.available());
    gsettingsSet("org.gnome.desktop.background", "primary-color", "#102030");
    gsettingsSet("org.gnome.desktop.background", "picture-uri", QUrl::fromLocalFile(light).toString());
    const Wallpaper::Background shown{light, QColor("#102030")};
    // Polled, because a write by another process reaches this one only after a delay.
    EXPECT_TRUE(waitFor([&] { return gnome.current() == shown; })) << gnome.current().picture.toStdString();

    // Each step changes one key and builds on those before it. The dark picture is set first and
    // must not show until color-scheme turns to prefer-dark. A valid picture is put back before
    // picture-options becomes "none", so the empty path at the end comes from that option and not
    // from the missing file.
    const struct {
        const char* what;
        const char* schema;
        const char* key;
        QString value;
        Wallpaper::Background expected;
    } steps[] = {
        {"a dark-style picture, kept for the dark style", "org.gnome.desktop.background", "picture-uri-dark",
         QUrl::fromLocalFile(dark).toString(), shown},
        {"the dark style", "org.gnome.desktop.interface", "color-scheme", "prefer-dark",
         {dark, QColor("#102030")}},
        {"back to the light style", "org.gnome.desktop.interface", "color-scheme", "default", shown},
        {"a slideshow", "org.gnome.desktop.background", "picture-uri",
         QUrl::fromLocalFile(home.home() + "/slides.xml").toString(), {dark, QColor("#102030")}},
        {"a picture that is gone", "org.gnome.desktop.background", "picture-uri",
         QUrl::fromLocalFile(home.home() + "/yok.png").toString(), {QString(), QColor("#102030")}},
        {"a picture again", "org.gnome.desktop.background", "picture-uri", QUrl::fromLocalFile(light).toString(),
         shown},
        {"no picture, only the colour", "org.gnome.desktop.background", "picture-options", "none",
         {QString(), QColor("#102030")}},
    };
    for (const auto& step : steps) {
        gsettingsSet(step.schema, step.key, step.value);
        EXPECT_TRUE(waitFor([&] { return gnome.current() == step.expected; }))
            << step.what << ": " << gnome.current().picture.toStdString();
    }

    // Desktops whose background is not in GSettings, or none at all.
    for (const char* desktop : {"KDE", "XFCE", "i3", ""}) {
        // Set before the object is made without an argument, so the desktop comes from the
        // environment. The store still holds the colour from the steps above, and an empty
        // Background shows that it is not used.
        qputenv("XDG_CURRENT_DESKTOP", desktop);
        GSettingsWallpaper other;
        EXPECT_FALSE(other.available()) << desktop;
        EXPECT_EQ(other.current(), Wallpaper::Background{}) << desktop;
    }
}
