#include "platform/IdleTime.h"

#include "support/PrivateBus.h"
#include "support/PrivateDisplay.h"

#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Sets the session type for one test.
class SessionType {
public:
    explicit SessionType(const QByteArray& type)
        : m_saved(qgetenv("XDG_SESSION_TYPE"))
    {
        qputenv("XDG_SESSION_TYPE", type);
    }
    ~SessionType()
    {
        if (m_saved.isNull())
            qunsetenv("XDG_SESSION_TYPE");
        else
            qputenv("XDG_SESSION_TYPE", m_saved);
    }

private:
    QByteArray m_saved;
};

} // namespace

// The X server counts from the last input; a pointer move starts again.
TEST(SessionIdleTime, X11CountsFromTheLastInput)
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is needed";
    SessionType x11("x11");
    PrivateDisplay display;
    ASSERT_TRUE(display.valid());
    SessionIdleTime idle(display.name());
    ASSERT_TRUE(idle.available());
    QThread::msleep(1300);
    ASSERT_TRUE(idle.seconds().has_value());
    EXPECT_GE(*idle.seconds(), 1.2);

    // The idle time starts again at the move: never longer than since the
    // move was asked for, however slowly a busy machine carries it out.
    QElapsedTimer sinceMove;
    sinceMove.start();
    QProcess* move = display.start("xdotool", {"mousemove", "300", "200"});
    ASSERT_TRUE(move->waitForFinished(60000));
    const double bound = double(sinceMove.elapsed()) / 1000.0 + 0.05;
    EXPECT_LE(*idle.seconds(), bound);

    SessionIdleTime none(":4095");
    EXPECT_FALSE(none.available());
    EXPECT_FALSE(none.seconds().has_value());
}

// Under Wayland the compositor's idle monitor answers, never XWayland.
TEST(SessionIdleTime, WaylandAsksGnomesIdleMonitor)
{
    SessionType wayland("wayland");
    PrivateBus bus;
    ASSERT_TRUE(bus.valid());
    SessionIdleTime idle(QByteArray(), bus.connection());
    EXPECT_FALSE(idle.available()) << "no idle monitor on the bus yet";
    EXPECT_FALSE(idle.seconds().has_value());

    bus.start(NOMLET_HELPER_DIR "/session_services", {"--idle", "125500"});
    EXPECT_TRUE(idle.available());
    EXPECT_EQ(idle.seconds(), 125.5);
}
