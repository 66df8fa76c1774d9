/*
 * Checks how the program finds out that the app in front is playing a video. The decision is first
 * tried alone, as a table of front apps and holders with no timer or bus involved. A fixture then
 * runs the whole watch on fake windows, fake inhibitors and a clock moved by hand, so the counting
 * of hits and misses can be followed tick by tick through onChange. The last test replaces the
 * fake inhibitors with real bus queries to a helper process, where a tick is finished only once
 * its answer is in.
 */
#include "desk/VideoWatch.h"

#include "frame/Timers.h"

#include "support/FakeScreenInhibitors.h"
#include "support/FakeWindowList.h"
#include "support/PrivateBus.h"
#include "support/PrivateDisplay.h"
#include "support/QtPrinting.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using Holder = VideoWatch::Holder;
using Front = VideoWatch::Front;

const QString kChromeHelper = "/opt/google/chrome/chrome_crashpad_handler";

// The file name from the path is added to the reason, as in "Video Wake Lock
// chrome_crashpad_handler", so a tool can be recognised by either. With an empty path lastIndexOf
// gives -1 and mid(0) is empty too, which leaves the bare reason and a trailing space.
Holder held(int pid, const QString& path, const QString& reason, const QString& appId = {},
            std::optional<int> onBehalfOf = std::nullopt)
{
    return Holder{pid, onBehalfOf, path, reason + ' ' + path.mid(path.lastIndexOf('/') + 1), appId};
}

} // namespace

TEST(VideoWatchDecide, WhoKeepsTheScreenAwakeForTheFrontApp)
{
    // The fronts differ in what they can be matched by: a process, a folder of their own, a
    // desktop id or a window class. Firefox has process 0, meaning none is known, so only its
    // folder and names are left.
    const Front chrome{100, "/opt/google/chrome", "google-chrome", "Google-chrome"};
    const Front editor{200, std::nullopt, "org.gnome.TextEditor", "gnome-text-editor"};
    const Front web{300, std::nullopt, "org.gnome.Epiphany", "epiphany"};
    const Front firefox{0, "/usr/lib/firefox", std::nullopt, "firefox"};
    const Front mail{400, "/opt/Mail.app", std::nullopt, "mail"};
    struct Case {
        const char* what;
        Front front;
        Holder holder;
        bool playing;
    };
    // Each row passes a single holder, so the answer rests on that one alone.
    // "/opt/Mail.appx/helper" begins with the text "/opt/Mail.app", but the next character is not
    // a slash, so it must not match. Names match without regard to case or a ".desktop" ending,
    // and two unknown processes, 0 and 0, do not count as the same one.
    const Case cases[] = {
        {"a helper inside the front app's folder", chrome, held(900, kChromeHelper, "Video Wake Lock"), true},
        {"a video behind the front app", editor, held(900, kChromeHelper, "Video Wake Lock"), false},
        {"the front app itself", editor, held(200, "/usr/bin/gnome-text-editor", "playing"), true},
        {"held on behalf of the front app", editor, held(901, "/usr/bin/helper", "video", {}, 200), true},
        {"a keep-awake tool, even as the front app", editor, held(200, "/usr/bin/caffeinate", ""), false},
        {"a keep-awake tool named with capitals", editor, held(200, "/opt/Amphetamine", "Amphetamine"), false},
        {"the keep-awake tool of this platform", editor, held(0, "", "manual", "caffeine"), false},
        {"the browser engine's helper for its browser", web,
         held(901, "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/WebKitWebProcess", "video"), true},
        {"the browser engine's helper for another app", editor,
         held(901, "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/WebKitWebProcess", "video"), false},
        {"a folder that only begins like the front app's", mail, held(901, "/opt/Mail.appx/helper", "video"), false},
        {"an app named like the front window's class", firefox, held(0, "", "video-playing", "Firefox"), true},
        {"an app named like the front app's desktop id", editor, held(0, "", "video", "org.gnome.texteditor.desktop"),
         true},
        {"another app without a process", firefox, held(0, "", "video-playing", "vlc"), false},
        {"an app named alike, but a known other process", firefox, held(4242, "/usr/bin/mpv", "video", "firefox"),
         false},
        {"no process known on either side", firefox, held(0, "", "video"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoWatch::decide(c.front, {c.holder}), c.playing) << c.what;
    // An ignored holder does not hide the next one, nor the other way round.
    EXPECT_TRUE(VideoWatch::decide(editor, {held(200, "/usr/bin/caffeinate", ""), held(200, "/usr/bin/x", "video")}));
    EXPECT_FALSE(VideoWatch::decide(editor, {}));
}

TEST(VideoWatchDecide, AppFoldersAreTheAppsOwn)
{
    // An app's folder is the directory its program lies in, here the path without the last
    // "/chrome".
    EXPECT_EQ(VideoWatch::appFolder("/opt/google/chrome/chrome"), "/opt/google/chrome");
    EXPECT_EQ(VideoWatch::appFolder("/usr/lib/firefox/firefox"), "/usr/lib/firefox");
    // Programs of unrelated apps lie side by side in these folders. If one of them counted as an
    // app's own folder, any neighbour's video would seem to belong to the front app.
    for (const char* shared : {"/usr/bin/vlc", "/bin/mpv", "/home/u/.local/bin/tool", "/usr/libexec/x", ""})
        EXPECT_EQ(VideoWatch::appFolder(shared), std::nullopt) << shared;
    // The program itself in front: no front app.
    WindowList::Window own{1, int(QCoreApplication::applicationPid()), "nomlet", "Nomlet", {}};
    EXPECT_EQ(VideoWatch::front(own), std::nullopt);
}

namespace {

// Starts each test with window 7 of totem in front. Time moves only through tick, so one call is
// one look at the screen.
class Watch : public ::testing::Test {
protected:
    void SetUp() override
    {
        windows->listed = {{7, 100, "totem", "A film", "org.gnome.Totem"}};
        windows->focused = 7;
        // Reports are collected in order, so the tests see their number as well as their values.
        watch.onChange = [this](bool playing) { changes << playing; };
    }
    // The inhibitors are replaced before the clock moves, because the watch reads them during that
    // tick. The inhibitor carries the same app id as the totem window, which is what makes it a
    // hit.
    void tick(bool playing)
    {
        inhibitors->current.clear();
        if (playing)
            inhibitors->current << ScreenInhibitors::Inhibitor{"org.gnome.Totem", "Playing a video", 0};
        timers.advance(VideoWatch::kTickMs);
    }

    std::shared_ptr<FakeWindowList> windows = std::make_shared<FakeWindowList>();
    std::shared_ptr<FakeScreenInhibitors> inhibitors = std::make_shared<FakeScreenInhibitors>();
    ManualTimers timers;
    // Built from the three members above, so it has to stay declared after them: members are
    // initialised in the order of declaration.
    VideoWatch watch{windows, inhibitors, timers};
    QList<bool> changes;
};

} // namespace

TEST_F(Watch, TwoHitsSwitchOnAndTwoMissesOff)
{
    watch.start();
    // A second start must not add a second timer, so just one entry is pending.
    watch.start();
    EXPECT_EQ(timers.pending(), QStringList({"videoWatch"}));
    // No two hits follow each other here: the miss in between sets the count back to nothing. The
    // two misses at the end are not reported either, since the state was never on.
    for (bool playing : {true, false, true, false, false})
        tick(playing);
    EXPECT_TRUE(changes.isEmpty());
    tick(true);
    tick(true);
    EXPECT_EQ(changes, QList<bool>({true}));
    // While on, the rule is mirrored. The first miss is wiped out by the hit after it, so the next
    // miss counts as number one again and only the one after that switches off.
    tick(true);
    tick(false);
    tick(true);
    tick(false);
    EXPECT_EQ(changes, QList<bool>({true}));
    tick(false);
    EXPECT_EQ(changes, QList<bool>({true, false}));
    EXPECT_FALSE(watch.watching());

    // Another app in front: its neighbour's video does not count.
    windows->listed << WindowList::Window{8, 200, "gedit", "notes", "org.gnome.gedit"};
    windows->focused = 8;
    // Totem still holds its inhibitor, but these ticks are misses because gedit is in front.
    tick(true);
    tick(true);
    EXPECT_EQ(changes.size(), 2);
    // No window in front at all: negative.
    windows->focused.reset();
    tick(true);
    EXPECT_EQ(changes.size(), 2);
}

TEST_F(Watch, StoppingReportsTheEndOnceAndStartsTheCountAfresh)
{
    watch.start();
    tick(false);
    // Nothing had been reported as on, so there is no end to report.
    watch.stop();
    EXPECT_TRUE(changes.isEmpty());
    watch.start();
    tick(true);
    tick(true);
    watch.stop();
    // The first stop reports the end, the second finds the state already off and stays silent.
    watch.stop();
    EXPECT_EQ(changes, QList<bool>({true, false}));
    EXPECT_FALSE(watch.running());
    // Two hits would be enough for a running watch; a stopped one no longer looks.
    tick(true);
    tick(true);
    EXPECT_EQ(changes.size(), 2);
    // One hit before the stop does not count towards the next two.
    watch.start();
    tick(true);
    watch.stop();
    watch.start();
    tick(true);
    // Had the hit from before the stop been kept, this would be the second in a row and a third
    // change.
    EXPECT_EQ(changes.size(), 2);
}

// The session's own services on a bus of the test's: GNOME's session
// manager names the app, logind the process.
TEST(VideoWatchSession, SeesTheFrontAppsInhibitorOnTheSessionBus)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.valid());
    // One helper process plays both services. It offers two inhibitors known by app name and one
    // known by process 4242.
    bus.start(NOMLET_BINARY_DIR "/tests/platform/helpers/session_services",
              {"--inhibitor", "Firefox:video-playing:8", "--inhibitor", "org.gnome.Software:updating:4",
               "--logind-inhibitor", "idle|mpv|video|4242"});
    auto windows = std::make_shared<FakeWindowList>();
    // Firefox has neither a process nor an app id here, so its window class is all there is to
    // match.
    windows->listed = {{1, 0, "firefox", "A film", {}}, {2, 4242, "mpv", "Another film", {}},
                       {3, 77, "gnome-software", "Software", "org.gnome.Software"}};
    ManualTimers timers;
    VideoWatch watch{windows, std::make_shared<GnomeScreenInhibitors>(bus.connection(), bus.connection()), timers};
    QList<bool> changes;
    watch.onChange = [&](bool playing) { changes << playing; };
    // Plays one full round for a window. Returning before checking() is false would let the caller
    // read changes, or move the clock again, while the answer is still on its way.
    const auto tickFor = [&](quint32 window) {
        windows->focused = window;
        timers.advance(VideoWatch::kTickMs);
        // The services answer off the main thread.
        EXPECT_TRUE(waitFor([&] { return !watch.checking(); }));
    };
    watch.start();
    tickFor(1);
    tickFor(1);
    EXPECT_EQ(changes, QList<bool>({true}));
    // Updating software keeps the session busy, not awake for a video.
    tickFor(3);
    tickFor(3);
    // logind names the player's process.
    tickFor(2);
    tickFor(2);
    // Each window gets two rounds because a change needs two equal results in a row. Only the
    // focused window differs between them: window 1 gives true, window 3 false and window 2 true
    // again.
    EXPECT_EQ(changes, QList<bool>({true, false, true}));
}
