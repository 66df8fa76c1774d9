#pragma once

#include "platform/WindowOcclusion.h"

#include <QHash>
#include <QTimer>

// From the X server's stacking order on Qt's own connection, asked once a
// second while a watched window is shown: a window is covered when the
// opaque windows stacked above its top-level frame hide all of it.
// (VisibilityNotify cannot tell: the server redirects translucent windows,
// and so says they are always seen.) Windows with an alpha channel above it
// do not count, as they may let it show through.
class X11WindowOcclusion : public WindowOcclusion {
public:
    static constexpr int kInterval = 1000; // ms

    X11WindowOcclusion();

    bool available() const override;
    void watch(QWindow* window) override;
    bool covered(const QWindow* window) const override;

    // Asks the server now (tests); the timer does it once a second.
    void check();

private:
    QList<QPointer<QWindow>> m_windows;
    QHash<const QWindow*, bool> m_covered;
    QTimer m_timer;
};
