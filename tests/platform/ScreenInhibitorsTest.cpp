/*
 * Checks which programs are reported as keeping the screen awake, using a private bus and a helper
 * process that plays the session services. Each case hands the same bus to both connections of the
 * object under test, so one helper can answer for the session manager and for logind. Answers
 * arrive later through a callback tied to a receiver object, and askNow turns that into a plain
 * return value.
 */
#include "platform/ScreenInhibitors.h"

#include "support/PrivateBus.h"
#include "support/PrivateDisplay.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the event loop until the callback has filled answer. On a timeout the test is marked failed
// and an empty list comes back, so callers can go on comparing.
QList<ScreenInhibitors::Inhibitor> askNow(ScreenInhibitors& inhibitors)
{
    QObject receiver;
    std::optional<QList<ScreenInhibitors::Inhibitor>> answer;
    inhibitors.inhibitors(&receiver, [&](QList<ScreenInhibitors::Inhibitor> found) { answer = found; });
    EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
    return answer.value_or(QList<ScreenInhibitors::Inhibitor>());
}

} // namespace

// Only what keeps the session from going idle counts: a logout or suspend
// inhibitor does not keep the screen awake.
TEST(GnomeScreenInhibitors, ListsWhatKeepsTheScreenAwake)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.valid());
    GnomeScreenInhibitors inhibitors(bus.connection(), bus.connection());
    EXPECT_FALSE(inhibitors.available());
    // With no service on the bus the callback must still come, with an empty list.
    EXPECT_TRUE(askNow(inhibitors).isEmpty());

    // The entries marked 8 and 12 (8 + 4) are expected back, the one marked 5 (4 + 1) is not.
    bus.start(NOMLET_HELPER_DIR "/session_services",
              {"--inhibitor", "firefox:video-playing:8", "--inhibitor", "org.gnome.Software:updating:5",
               "--inhibitor", "org.videolan.vlc:Playing some media.:12"});
    EXPECT_TRUE(inhibitors.available());
    EXPECT_EQ(askNow(inhibitors), (QList<ScreenInhibitors::Inhibitor>{{"firefox", "video-playing"},
                                                                       {"org.videolan.vlc", "Playing some media."}}));
}

// logind names the holder's process; only idle inhibitors count, also
// among several kinds in one.
TEST(GnomeScreenInhibitors, AddsLogindIdleInhibitorsWithTheirProcess)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.valid());
    GnomeScreenInhibitors inhibitors(bus.connection(), bus.connection());
    // Only "shutdown:idle" has idle among its kinds, so mpv is listed with process 77 while the
    // "sleep" entry is dropped. The session's entry comes first and carries no process.
    bus.start(NOMLET_HELPER_DIR "/session_services",
              {"--inhibitor", "firefox:video-playing:8", "--logind-inhibitor", "sleep|NetworkManager|suspend|300",
               "--logind-inhibitor", "shutdown:idle|mpv|playing|77"});
    EXPECT_TRUE(inhibitors.available());
    EXPECT_EQ(askNow(inhibitors), (QList<ScreenInhibitors::Inhibitor>{
                                      {"firefox", "video-playing"}, {"mpv", "playing", 77}}));
}

// An answer for a receiver that is gone is dropped.
TEST(GnomeScreenInhibitors, DropsAnswersForGoneReceivers)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.valid());
    bus.start(NOMLET_HELPER_DIR "/session_services", {"--inhibitor", "mpv:video:8"});
    GnomeScreenInhibitors inhibitors(bus.connection(), bus.connection());
    auto gone = std::make_unique<QObject>();
    bool called = false;
    inhibitors.inhibitors(gone.get(), [&](QList<ScreenInhibitors::Inhibitor>) { called = true; });
    // Destroyed before this thread waits in its event loop again, while the answer may still be on
    // its way.
    gone.reset();
    EXPECT_EQ(askNow(inhibitors).size(), 1);
    // Work in the pool has to end first; the 200 ms of event loop after it then give a late answer
    // the chance to be delivered, which would set called.
    QThreadPool::globalInstance()->waitForDone(5000);
    waitFor([] { return false; }, 200);
    EXPECT_FALSE(called);
}
