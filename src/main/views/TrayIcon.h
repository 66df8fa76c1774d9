#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>

class QMenu;
class QSystemTrayIcon;

// The "👾" in the panel's tray, drawn from the colour emoji font. Where no
// tray host runs the icon stays hidden; the monster's right-click menu then
// carries the same menu.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    static bool available();
    static QIcon emojiIcon(const QString& emoji, int side = 64);

    void setMenu(QMenu* menu);
    bool shown() const;
    // Where the icon sits on screen; empty when the tray does not say.
    QRect geometry() const;

private:
    QSystemTrayIcon* m_icon = nullptr;
};
