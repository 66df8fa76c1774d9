#include "system/AppCloser.h"
#include "system/AppFinder.h"
#include "support/FakeWindowList.h"
#include "support/TestHome.h"
#include "FixtureTree.h"
#include "SystemTestFiles.h"

#include <unistd.h>

namespace {

class Closer : public HomeTest {
protected:
    void SetUp() override
    {
        proc = home.root() + "/proc";
        ASSERT_TRUE(fixture::copyTree("proc-1", proc));
        // The file manager, started from the session like gimp.
        testfiles::write(proc + "/600/stat", "600 (nautilus) S 1 600 600 0 -1 4194304 0 0 0 0 5 5 0 0 20 0 1 0 "
                                             "7100 1000000 100 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
        testfiles::write(proc + "/600/cgroup", "0::/user.slice/user-1000.slice/user@1000.service/session-2.scope\n");
        windows->listed = {{1, 100, "firefox", "Mozilla Firefox"}, {2, 101, "firefox", "Picture-in-Picture"},
                           {3, 300, "Gimp", "GIMP"},                {4, 301, "Script-fu", "Script-Fu Console"},
                           {5, 200, "XTerm", "xterm"},               {6, 400, "firefox", "Other profile"},
                           {7, 600, "Nautilus", "Home"}};
    }

    QString proc;
    std::shared_ptr<FakeWindowList> windows = std::make_shared<FakeWindowList>();
};

const RunningApp firefox{100, "Firefox", "app-gnome-firefox_firefox-1111.scope", 5000};
const RunningApp gimp{300, "gimp", "", 7000};

} // namespace

// An app unit's windows are all its processes'; any other window is the app
// of its own process alone (its children with windows are apps of their own).
TEST_F(Closer, AsksOnlyTheAppsOwnWindows)
{
    AppCloser closer(windows, ProcFs(proc));
    EXPECT_TRUE(closer.available());
    EXPECT_EQ(closer.windowsOf(firefox), (QList<quint32>{1, 2}));
    EXPECT_EQ(closer.windowsOf(gimp), (QList<quint32>{3}));
    EXPECT_EQ(closer.windowsOf(RunningApp{200, "xterm", "", 6000}), (QList<quint32>{5}));

    EXPECT_EQ(closer.close(firefox), 2);
    EXPECT_EQ(windows->closeRequests, (QList<quint32>{1, 2}));
    // The other instance of the same program keeps its window.
    EXPECT_EQ(windows->listed.size(), 5);
    EXPECT_EQ(windows->listed[3].id, 6u);
}

// Never a process that is gone or whose id now names another process, one
// whose unit changed, the file manager or this program itself.
TEST_F(Closer, NeverAnotherProcessOrTheDesktopsOwn)
{
    AppCloser closer(windows, ProcFs(proc));
    const RunningApp cases[] = {
        {300, "gimp", "", 6999},                                    // reused id: another start time
        {900, "gone", "", 9000},                                    // no such process
        {100, "Firefox", "app-gnome-firefox_firefox-2222.scope", 5000}, // not its unit
        {600, "Files", "", 7100},                                   // the file manager
        {::getpid(), "Nomlet", "", 0},
        {0, "none", "", 0},
    };
    for (const RunningApp& app : cases) {
        EXPECT_TRUE(closer.windowsOf(app).isEmpty()) << app.name.toStdString();
        EXPECT_EQ(closer.close(app), 0) << app.name.toStdString();
    }
    EXPECT_TRUE(windows->closeRequests.isEmpty());

    // The file manager is not even listed among the open apps.
    for (const RunningApp& app : AppFinder(ProcFs(proc), windows).running())
        EXPECT_NE(app.pid, 600);

    // A desktop without window list can't ask anything.
    windows->isAvailable = false;
    EXPECT_FALSE(closer.available());
    EXPECT_EQ(closer.close(gimp), 0);
    EXPECT_FALSE(AppCloser::unavailableReason().isEmpty());
}

TEST(DesktopParts, FileManagersAndShells)
{
    for (const char* id : {"org.gnome.Nautilus", "nautilus", "org.kde.dolphin", "nemo", "thunar", "org.xfce.thunar",
                           "caja", "pcmanfm-qt", "org.gnome.Shell", "org.kde.plasmashell"})
        EXPECT_TRUE(AppFinder::isDesktopPart(id, {})) << id;
    for (const char* comm : {"nautilus", "gnome-shell", "plasmashell", "Thunar", "xfdesktop"})
        EXPECT_TRUE(AppFinder::isDesktopPart({}, comm)) << comm;
    for (const char* id : {"firefox_firefox", "org.gnome.Terminal", "org.kde.konsole", "gimp", ""})
        EXPECT_FALSE(AppFinder::isDesktopPart(id, "firefox")) << id;
}
