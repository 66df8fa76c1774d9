/*
 * Wraps the system tray icon, which is created only if a tray exists at construction; otherwise
 * the pointer stays null and the other methods fall back to doing nothing, false or an empty
 * rectangle.
 */
#include "TrayIcon.h"

#include <QFont>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
{
    if (!available())
        return;
    m_icon = new QSystemTrayIcon(emojiIcon(QStringLiteral("👾")), this);
    m_icon->setToolTip(QStringLiteral("Nomlet"));
    m_icon->show();
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QIcon TrayIcon::emojiIcon(const QString& emoji, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font(QStringLiteral("Noto Color Emoji"));
    // Four fifths of the side leaves a margin round the glyph: 64 gives 51 pixels.
    font.setPixelSize(int(side * 0.8));
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, emoji);
    painter.end();
    return QIcon(pixmap);
}

void TrayIcon::setMenu(QMenu* menu)
{
    // Qt's tray icon doesn't take ownership of the menu, so it must be kept alive elsewhere.
    if (m_icon)
        m_icon->setContextMenu(menu);
}

bool TrayIcon::shown() const
{
    return m_icon && m_icon->isVisible();
}

QRect TrayIcon::geometry() const
{
    return shown() ? m_icon->geometry() : QRect();
}
