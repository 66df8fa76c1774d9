#include "platform/SystemWake.h"

#include "support/PrivateBus.h"
#include "support/PrivateDisplay.h"

#include <QDBusMessage>

#include <gtest/gtest.h>

namespace {

void sendPrepareForSleep(const QDBusConnection& from, bool sleeping)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("PrepareForSleep"));
    signal << sleeping;
    ASSERT_TRUE(from.send(signal));
}

} // namespace

// Only a wall clock that ran ahead of the monotonic one by more than 90 s
// is a wake: a clock set back, or a busy machine, is not.
TEST(ClockJump, OnlyALongForwardJumpIsAWake)
{
    struct Case {
        qint64 wall, monotonic;
        bool jumped;
    };
    const Case cases[] = {
        {1000000, 0, false},         // the first look only starts
        {1010000, 10000, false},     // both moved alike
        {1110000, 20000, false},     // 90 s apart: not more than the limit
        {1210001, 30000, true},      // 90.001 s apart
        {1000000, 40000, false},     // set back
        {2000000, 40000 + 1, true},  // a long sleep
    };
    ClockJump jump;
    for (const Case& c : cases)
        EXPECT_EQ(jump.look(c.wall, c.monotonic), c.jumped) << c.wall;
}

// The wake comes from logind's PrepareForSleep(false) and from no other
// sender; going to sleep is not a wake.
TEST(LogindSystemWake, HearsLogindWakingUp)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.valid());
    LogindSystemWake wake(bus.connection());
    EXPECT_FALSE(wake.available());

    QDBusConnection logind = QDBusConnection::connectToBus(bus.address(), "logind");
    ASSERT_TRUE(logind.registerService("org.freedesktop.login1"));
    QDBusConnection stranger = QDBusConnection::connectToBus(bus.address(), "stranger");
    ASSERT_TRUE(wake.available());

    QObject guard;
    int woke = 0;
    wake.watch(&guard, [&] { ++woke; });
    sendPrepareForSleep(logind, true);
    sendPrepareForSleep(stranger, false);
    sendPrepareForSleep(logind, false);
    EXPECT_TRUE(waitFor([&] { return woke > 0; }));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(woke, 1);

    QDBusConnection::disconnectFromBus("logind");
    QDBusConnection::disconnectFromBus("stranger");
}

// Without logind the clock gives the wake away.
TEST(LogindSystemWake, WithoutLogindTheClockJumpWakes)
{
    LogindSystemWake wake(QDBusConnection(QStringLiteral("nowhere")), 20);
    EXPECT_FALSE(wake.available());
    qint64 wall = 5000000, monotonic = 0;
    wake.wallMs = [&] { return wall; };
    wake.monotonicMs = [&] { return monotonic; };
    auto guard = std::make_unique<QObject>();
    int woke = 0;
    wake.watch(guard.get(), [&] { ++woke; });
    waitFor([] { return false; }, 100);
    EXPECT_EQ(woke, 0);
    wall += 3600000; // an hour asleep
    monotonic += 20;
    EXPECT_TRUE(waitFor([&] { return woke == 1; }));
    // A watcher whose guard is gone hears nothing.
    guard.reset();
    wall += 3600000;
    waitFor([] { return false; }, 100);
    EXPECT_EQ(woke, 1);
}
