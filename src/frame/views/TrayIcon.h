#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>

#include <functional>

class QMenu;
class QSystemTrayIcon;
class Timers;
class TrayPlace;

// The "👾" in the panel's tray, drawn from the colour emoji font. A click
// opens the menu, as a right-click does. A tray host that starts later (the
// usual race at log-in) or restarts gets the icon again; where none comes,
// the monster's right-click menu carries the same menu and `noHost` says so.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    TrayIcon(const TrayPlace& place, Timers& timers, QObject* parent = nullptr);
    ~TrayIcon() override;

    static QIcon emojiIcon(const QString& emoji, int side = 64);
    // What the monster says once when no tray host showed up.
    static QString noHostLine();

    void setMenu(QMenu* menu);
    bool shown() const;
    // Where the icon sits on screen; empty when the tray does not say.
    QRect geometry() const;

    // Runs once, when no tray host has come a while after the start.
    std::function<void()> noHost;

    static constexpr int kWatchMs = 4000;
    static constexpr int kGraceMs = 10000;

private:
    void watch();

    const TrayPlace& m_place;
    QSystemTrayIcon* m_icon = nullptr;
    int m_watched = 0; // milliseconds since the start
    bool m_hostSeen = false;
    bool m_toldNoHost = false;
};
