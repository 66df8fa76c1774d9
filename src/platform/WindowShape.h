#pragma once

#include <QObject>
#include <QRegion>
#include <QWindow>

// The outline of a top-level window on the X server. Without a compositing
// manager a translucent window's clear pixels show black, so the windows
// that float over the desktop cut themselves to what they paint while none
// runs, and take the cut away when one starts.
class WindowShape : public QObject {
    Q_OBJECT
public:
    // False where windows cannot be shaped (no X server or no shape extension).
    virtual bool available() const = 0;
    // A compositing manager runs now (owns the screen's _NET_WM_CM_S<n>).
    virtual bool compositing() const = 0;
    // Cuts `window` to `region` (window coordinates, device pixels); clicks
    // outside it fall to the windows beneath.
    virtual void setShape(WId window, const QRegion& region) = 0;
    // The whole window again.
    virtual void clearShape(WId window) = 0;

signals:
    void compositingChanged(bool compositing);
};
