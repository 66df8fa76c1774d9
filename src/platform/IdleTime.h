#pragma once

#include <QByteArray>
#include <QDBusConnection>

#include <optional>

// How long the user has left keyboard and mouse alone. Main thread or any.
class IdleTime {
public:
    virtual ~IdleTime() = default;
    // False when the session does not tell.
    virtual bool available() const = 0;
    // Seconds since the last keyboard or mouse input; nothing when unknown.
    virtual std::optional<double> seconds() const = 0;
};

// X11 sessions: the screen saver extension of the X server. Wayland
// sessions: GNOME's idle monitor over D-Bus, since the X server of XWayland
// sees only the input that goes to X11 apps.
class SessionIdleTime : public IdleTime {
public:
    // `display` empty: $DISPLAY. The kind of session is read once, here.
    explicit SessionIdleTime(QByteArray display = {}, QDBusConnection bus = QDBusConnection::sessionBus());

    bool available() const override;
    std::optional<double> seconds() const override;

    // A stuck compositor must not hold the caller up for longer.
    static constexpr int kBusTimeoutMs = 200;

private:
    std::optional<double> fromX11() const;
    std::optional<double> fromGnome() const;

    QByteArray m_display;
    QDBusConnection m_bus;
    bool m_wayland = false;
};
