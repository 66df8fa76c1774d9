#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QWindow;

// Whether a window is completely covered by other windows, so that drawing
// into it is wasted. X11 tells a window when no compositing manager keeps
// every window's picture (VisibilityNotify); where that cannot be known a
// window is never said to be covered.
class WindowOcclusion : public QObject {
    Q_OBJECT
public:
    // False where a covered window cannot be told apart from a visible one.
    virtual bool available() const = 0;
    // Starts reporting on `window` (a top-level window, created or not).
    virtual void watch(QWindow* window) = 0;
    virtual bool covered(const QWindow* window) const = 0;

    // The X11 one, shared by the whole program (the null one elsewhere).
    static std::shared_ptr<WindowOcclusion> system();

signals:
    void coveredChanged(QWindow* window, bool covered);
};
