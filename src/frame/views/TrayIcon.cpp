/*
 * Keeps an emoji icon in the system tray and watches for a tray host. A timer calls watch(), which
 * shows the icon again when a host appears and reports once if none is there after the grace time.
 * The last answer, m_hostSeen, also decides shown() and with it geometry().
 */
#include "TrayIcon.h"

#include "base/Lang.h"
#include "frame/Timers.h"
#include "platform/TrayPlace.h"

#include <QCursor>
#include <QFont>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(const TrayPlace& place, Timers& timers, QObject* parent)
    : QObject(parent)
    , m_place(place)
{
    m_icon = new QSystemTrayIcon(emojiIcon(QStringLiteral("👾")), this);
    m_icon->setToolTip(QStringLiteral("Nomlet"));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        QMenu* menu = m_icon->contextMenu();
        if (reason == QSystemTrayIcon::Trigger && menu)
            menu->popup(QCursor::pos());
    });
    // Noted before the first show(), so watch() can tell whether a host came only afterwards.
    m_hostSeen = m_place.available();
    m_icon->show();
    timers.schedule(QStringLiteral("trayWatch"), kWatchMs, kWatchMs, this, [this] { watch(); });
}

TrayIcon::~TrayIcon() = default;

QIcon TrayIcon::emojiIcon(const QString& emoji, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font(QStringLiteral("Noto Color Emoji"));
    // Side 64 gives 51 pixels, which leaves a margin around the glyph.
    font.setPixelSize(int(side * 0.8));
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, emoji);
    painter.end();
    return QIcon(pixmap);
}

QString TrayIcon::noHostLine()
{
    return L("Bu masaüstünde simgemi koyacak bir yer yok: menüm için bana sağ tıkla.",
             "There's no tray on this desktop for my icon: right-click me for my menu.");
}

void TrayIcon::watch()
{
    const bool host = m_place.available();
    // An icon shown while no host ran is never docked: show it anew.
    if (host && !m_hostSeen) {
        m_icon->hide();
        m_icon->show();
    }
    m_hostSeen = host;
    // Counted in steps of 4000, the total first passes 10000 at the third check, with 12000. The
    // flag is set even when `noHost` is empty, so a callback assigned later is not run.
    m_watched += kWatchMs;
    if (!host && !m_toldNoHost && m_watched >= kGraceMs) {
        m_toldNoHost = true;
        if (noHost)
            noHost();
    }
}

void TrayIcon::setMenu(QMenu* menu)
{
    // The tray icon does not take ownership of the menu.
    m_icon->setContextMenu(menu);
}

bool TrayIcon::shown() const
{
    return m_hostSeen && m_icon->isVisible();
}

QRect TrayIcon::geometry() const
{
    return shown() ? m_icon->geometry() : QRect();
}
