#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps the program's own dialogs and dialog windows (alerts, file
// choosers, its small windows) above an always-on-top overlay: each one is
// made transient for the overlay as it is shown, so the window manager
// stacks it above the overlay and keeps it there when the overlay is raised.
// Floating windows shown later (the bubble) go below the open dialogs.
// Watches the whole application; ends with the overlay.
class OwnWindowsAbove : public QObject {
    Q_OBJECT
public:
    explicit OwnWindowsAbove(QWidget* overlay);
    ~OwnWindowsAbove() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void raiseDialogs();

    QPointer<QWidget> m_overlay;
};
