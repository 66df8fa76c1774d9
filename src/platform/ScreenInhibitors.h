#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// Who keeps the screen awake right now: a video player or a browser tab
// playing video, a presentation.
class ScreenInhibitors {
public:
    struct Inhibitor {
        QString app;    // the app's own name for itself, e.g. "firefox", "org.videolan.vlc"
        QString reason; // e.g. "video-playing"
        int pid = 0;    // the process holding it; 0 when the service does not say
        bool operator==(const Inhibitor&) const = default;
    };

    virtual ~ScreenInhibitors() = default;
    // False when the session has no service that lists them.
    virtual bool available() const = 0;
    // Answers on the main thread, later; nothing when `guard` is gone by then.
    // Unavailable: an empty list.
    virtual void inhibitors(QObject* guard, std::function<void(QList<Inhibitor>)> answer) = 0;
};

// GNOME's session manager (also MATE's and Cinnamon's, which speak the same
// interface), where org.freedesktop.ScreenSaver inhibitions end up too: its
// inhibitors that keep the session from going idle; then logind's idle
// inhibitors, which name the holding process. Asked off the main thread,
// each call with a short time limit.
class GnomeScreenInhibitors : public ScreenInhibitors {
public:
    explicit GnomeScreenInhibitors(QDBusConnection bus = QDBusConnection::sessionBus(),
                                   QDBusConnection loginBus = QDBusConnection::systemBus());

    bool available() const override;
    void inhibitors(QObject* guard, std::function<void(QList<Inhibitor>)> answer) override;

    static constexpr int kTimeoutMs = 1000;
    // The session manager's flag for "the session must not go idle".
    static constexpr uint kIdleFlag = 8;

private:
    QDBusConnection m_bus;
    QDBusConnection m_loginBus;
};
