#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QRect>

// The desktop's tray (the panel's notification area) and where this
// program's icon sits in it.
class TrayPlace {
public:
    virtual ~TrayPlace() = default;
    // A tray host runs, so an icon put in the tray is seen.
    virtual bool available() const = 0;
    // Where this program's tray icon is on screen; empty when no icon is
    // shown or the tray does not say (status-notifier hosts never do).
    virtual QRect iconRect() const = 0;
};

// Hosts: a StatusNotifierWatcher with a host registered on the session bus
// (KDE, GNOME's extension, most panels today), or the owner of the X11 tray
// selection (XEmbed trays). The icon's place is known in XEmbed trays
// only, from the window that Qt puts into the tray for it.
class SessionTrayPlace : public TrayPlace {
public:
    explicit SessionTrayPlace(QByteArray display = {}, QDBusConnection bus = QDBusConnection::sessionBus());

    bool available() const override;
    QRect iconRect() const override;

    static constexpr int kBusTimeoutMs = 200;

private:
    bool notifierHost() const;
    bool xembedHost() const;

    QByteArray m_display;
    QDBusConnection m_bus;
};
