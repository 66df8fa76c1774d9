#pragma once

#include <QPoint>

#include <functional>
#include <memory>

class HotKeys;

// Moving the real pointer for a scripted show, and the Escape key that ends
// such a show wherever the focus is. Points are global screen coordinates.
class PointerControl {
public:
    virtual ~PointerControl() = default;
    // False where the session does not let us move the pointer (no X
    // server, or a Wayland session): scripted moves then draw their own.
    virtual bool available() const = 0;
    virtual QPoint position() const = 0;
    virtual void moveTo(QPoint to) = 0;
    // Escape alone (never any other key), wherever the focus is, until
    // releaseEscape; `pressed` runs on the main thread. False when it cannot
    // be had (no X server, or another program holds the key).
    virtual bool grabEscape(std::function<void()> pressed) = 0;
    virtual void releaseEscape() = 0;
};

// The X server's pointer (QCursor::setPos) and a key grab on the root window.
class X11PointerControl : public PointerControl {
public:
    X11PointerControl();
    ~X11PointerControl() override;

    bool available() const override;
    QPoint position() const override;
    void moveTo(QPoint to) override;
    bool grabEscape(std::function<void()> pressed) override;
    void releaseEscape() override;

private:
    std::unique_ptr<HotKeys> m_escape;
};
