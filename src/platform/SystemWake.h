#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// Tells when the computer wakes from sleep.
class SystemWake {
public:
    virtual ~SystemWake() = default;
    // False when the system itself does not say (the clock's jump still
    // gives a wake away then).
    virtual bool available() const = 0;
    // `woke` runs on the main thread after each wake, until `guard` is gone.
    // On the main thread.
    virtual void watch(QObject* guard, std::function<void()> woke) = 0;
};

// A wall clock that ran ahead of the monotonic one, which stands still while
// the computer sleeps, by more than kLimitMs between two looks.
class ClockJump {
public:
    static constexpr qint64 kLimitMs = 90000;
    // True when the clocks parted by more than the limit since the last look.
    bool look(qint64 wallMs, qint64 monotonicMs);

private:
    bool m_started = false;
    qint64 m_wall = 0;
    qint64 m_monotonic = 0;
};

// logind's PrepareForSleep(false) on the system bus, taken only from
// logind's own bus name. Without logind, the clock is looked at every few
// seconds instead.
class LogindSystemWake : public QObject, public SystemWake {
    Q_OBJECT
public:
    explicit LogindSystemWake(QDBusConnection bus = QDBusConnection::systemBus(), int lookMs = 10000,
                              QObject* parent = nullptr);

    bool available() const override;
    void watch(QObject* guard, std::function<void()> woke) override;

    // For tests of the fallback: the two clocks it compares.
    std::function<qint64()> wallMs;
    std::function<qint64()> monotonicMs;

private slots:
    void prepareForSleep(bool sleeping);

private:
    void lookAtClock();
    void woke();

    QDBusConnection m_bus;
    bool m_connected = false;
    QTimer m_look;
    ClockJump m_jump;
    QElapsedTimer m_monotonic;
    QList<std::function<void()>> m_watchers;
};
