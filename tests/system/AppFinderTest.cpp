/*
 * Checks how running apps are worked out from systemd unit names, a copied /proc tree and a window
 * list. Single unit names are first turned into an id and a display name, then whole app lists are
 * read from the fixture machine, and last a helper program reads real windows on a private X
 * server. In the lists the apps of units come first and processes known only by a window follow,
 * which is why the tests can index by position.
 */
#include "system/AppFinder.h"
#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/FakeWindowList.h"
#include "support/TestHome.h"
#include "FixtureTree.h"
#include "SystemTestFiles.h"
#include "support/SettingsTestDoor.h"

#include <QProcess>
#include <QStandardPaths>

TEST_F(HomeTest, AppUnitsAndTheirDesktopEntries)
{
    const QString apps = home.home() + "/.local/share/applications/";
    // The second Name, in the action group, must not win: reading on to the last Name in the file
    // would give "New Window".
    testfiles::write(apps + "firefox_firefox.desktop",
                     "[Desktop Entry]\nType=Application\nName=Firefox Web Browser\nName[tr]=Firefox Web Tarayıcısı\n"
                     "[Desktop Action new-window]\nName=New Window\n");
    testfiles::write(apps + "org.kde.konsole.desktop", "[Desktop Entry]\nName=Konsole\n");
    testfiles::write(apps + "google-chrome.desktop", "[Desktop Entry]\nName=Google Chrome\n");
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));

    // Without a desktop entry the id doubles as the name, as for org.gnome.Terminal. In the Chrome
    // unit, \x2d is systemd's escape for a hyphen and has to be undone before
    // google-chrome.desktop can be found.
    const struct {
        const char* unit;
        const char* id; // nullptr: not an app
        const char* name;
    } cases[] = {
        {"app-gnome-firefox_firefox-1111.scope", "firefox_firefox", "Firefox Web Browser"},
        {"app-gnome-org.gnome.Terminal-5678.scope", "org.gnome.Terminal", "org.gnome.Terminal"},
        {"app-org.kde.konsole@a1b2c3.service", "org.kde.konsole", "Konsole"},
        {"app-gnome-google\\x2dchrome-999.scope", "google-chrome", "Google Chrome"},
        {"session-2.scope", nullptr, nullptr},
        {"init.scope", nullptr, nullptr},
        {"org.gnome.Shell@x11.service", nullptr, nullptr},
        {"app.slice", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const auto app = AppFinder::appOfUnit(c.unit);
        ASSERT_EQ(app.has_value(), c.id != nullptr) << c.unit;
        if (app) {
            EXPECT_EQ(app->id, c.id) << c.unit;
            EXPECT_EQ(app->name, c.name) << c.unit;
        }
    }
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    EXPECT_EQ(AppFinder::appOfUnit("app-gnome-firefox_firefox-1111.scope")->name, "Firefox Web Tarayıcısı");
}

TEST_F(HomeTest, RunningAppsOfTheFixtureMachine)
{
    const QString proc = home.root() + "/proc";
    ASSERT_TRUE(fixture::copyTree("proc-1", proc));
    // An unset variable comes back as a null array, so it is put back only if it existed. That
    // happens before the result is asserted, since a failed ASSERT leaves the test at once.
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY"); // the unit list alone
    const QList<RunningApp> apps = AppFinder(ProcFs(proc)).running();
    if (!display.isNull())
        qputenv("DISPLAY", display);
    ASSERT_EQ(apps.size(), 2);
    // Each unit is one app, its own process the unit's first.
    EXPECT_EQ(apps[0].pid, 100);
    EXPECT_EQ(apps[0].unit, "app-gnome-firefox_firefox-1111.scope");
    EXPECT_EQ(apps[1].pid, 400);
    // No desktop entry was written for this home, hence the bare id.
    EXPECT_EQ(apps[0].name, "firefox_firefox");
}

// A window whose process lives in no app unit is an app of its own; a
// window of an app unit's process, or of a process gone since, adds nothing.
TEST_F(HomeTest, WindowsOfProcessesOutsideAppUnits)
{
    const QString proc = home.root() + "/proc";
    ASSERT_TRUE(fixture::copyTree("proc-1", proc));
    auto windows = std::make_shared<FakeWindowList>();
    windows->listed = {{1, 300, "Gimp", "GNU Image Manipulation Program"},
                       {2, 101, "firefox", "Mozilla Firefox"},
                       {3, 300, "Gimp", "Layers"},
                       {4, 9999, "gone", "gone"}};
    const QList<RunningApp> apps = AppFinder(ProcFs(proc), windows).running();
    // Units 100 and 400, plus process 300, whose two windows make one app.
    ASSERT_EQ(apps.size(), 3);
    EXPECT_EQ(apps[2].pid, 300);
    // The window list says "Gimp", so the name is not taken from there.
    EXPECT_EQ(apps[2].name, "gimp");
    EXPECT_TRUE(apps[2].unit.isEmpty());
}

// Under a private X server: app windows count, the desktop's own do not.
TEST(AppFinderX11, ClientListWithoutPanelsAndDesktop)
{
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "xvfb-run is needed";
    QProcess p;
    // With -a, xvfb-run picks a free server number, so a display already in use does no harm.
    p.start(xvfb, {"-a", QStringLiteral(NOMLET_HELPER_DIR) + "/x11_clients"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              (QStringList{"4242", "4545"}));
}
