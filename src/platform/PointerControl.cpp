#include "platform/PointerControl.h"

#include "platform/HotKeys.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
constexpr quint32 kEscapeKeysym = 0xff1b;
}

X11PointerControl::X11PointerControl() = default;
X11PointerControl::~X11PointerControl() = default;

bool X11PointerControl::available() const
{
    // Under XWayland the compositor owns the pointer: a warp moves nothing.
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                         || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    return QGuiApplication::platformName() == QLatin1String("xcb") && !wayland;
}

QPoint X11PointerControl::position() const
{
    return QCursor::pos();
}

void X11PointerControl::moveTo(QPoint to)
{
    if (available())
        QCursor::setPos(to);
}

bool X11PointerControl::grabEscape(std::function<void()> pressed)
{
    releaseEscape();
    if (!HotKeys::available())
        return false;
    m_escape = std::make_unique<HotKeys>();
    // Acting on the press: the grab ends with the release, which then goes
    // to the focused window as a lone key-up that nobody acts on.
    if (m_escape->add(kEscapeKeysym, 0, std::move(pressed), [] {}) != HotKeys::Result::Registered) {
        m_escape.reset();
        return false;
    }
    return true;
}

void X11PointerControl::releaseEscape()
{
    m_escape.reset();
}
