#include "HotKeys.h"

#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QMetaObject>

#include <cstdlib>

namespace {

// The first key code whose unshifted symbol is `keysym`.
quint8 keycodeFor(xcb_connection_t* c, quint32 keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, quint8(first), quint8(count)), nullptr);
    if (!reply)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int per = reply->keysyms_per_keycode;
    quint8 found = 0;
    for (int i = 0; i < count && !found; ++i)
        if (per > 0 && syms[i * per] == keysym)
            found = quint8(first + i);
    std::free(reply);
    return found;
}

// Caps Lock, Num Lock (Mod2) and Scroll Lock (Mod5 on most layouts).
constexpr quint16 kLocks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_5};
constexpr quint16 kLockBits = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 | XCB_MOD_MASK_5;

// Key repeat sends presses every few tens of milliseconds after a delay of
// about half a second; a press later than this after the last is a new one.
constexpr quint32 kRepeatGapMs = 1000;

} // namespace

HotKeys::HotKeys(QObject* parent)
    : QObject(parent)
{
}

HotKeys::~HotKeys()
{
    if (m_filtering && qApp)
        qApp->removeNativeEventFilter(this);
    const X11Connection x = X11Connection::application();
    xcb_connection_t* c = x.get();
    if (!c)
        return;
    const xcb_window_t root = x.root();
    for (const Binding& b : m_bindings)
        for (quint16 a : kLocks)
            for (quint16 b2 : kLocks)
                xcb_ungrab_key(c, b.keycode, root, b.modifiers | a | b2);
    xcb_flush(c);
}

bool HotKeys::available()
{
    return X11Connection::application().valid();
}

HotKeys::Result HotKeys::add(quint32 keysym, quint16 modifiers, std::function<void()> press,
                             std::function<void()> release)
{
    const X11Connection x = X11Connection::application();
    xcb_connection_t* c = x.get();
    if (!c)
        return Result::Unavailable;
    const quint8 keycode = keycodeFor(c, keysym);
    const xcb_window_t root = x.root();
    if (!keycode || root == XCB_NONE)
        return Result::Unavailable;

    bool taken = false;
    QList<xcb_void_cookie_t> cookies;
    for (quint16 a : kLocks)
        for (quint16 b : kLocks)
            cookies.append(xcb_grab_key_checked(c, 1, root, modifiers | a | b, keycode, XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC));
    for (const xcb_void_cookie_t& cookie : cookies)
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            taken = taken || error->error_code == XCB_ACCESS;
            std::free(error);
        }
    if (taken) {
        // Give back the variants we did get: half a combination helps no one.
        for (quint16 a : kLocks)
            for (quint16 b : kLocks)
                xcb_ungrab_key(c, keycode, root, modifiers | a | b);
        xcb_flush(c);
        return Result::Taken;
    }
    m_bindings.append({keycode, modifiers, std::move(press), std::move(release), false});
    if (!m_filtering) {
        qApp->installNativeEventFilter(this);
        m_filtering = true;
    }
    return Result::Registered;
}

bool HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const quint8 type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    const quint16 state = key->state & ~kLockBits & 0xff;
    for (int i = 0; i < m_bindings.size(); ++i) {
        Binding& b = m_bindings[i];
        const bool pressed = type == XCB_KEY_PRESS;
        // A release counts whatever modifier was let go first.
        if (b.keycode != key->detail || (pressed ? b.modifiers != state : !b.down))
            continue;
        // Held keys repeat as press after press; only the first counts. A
        // press long after the last one is new: its release went elsewhere.
        if (pressed && b.down && key->time - b.pressedAt < kRepeatGapMs) {
            b.pressedAt = key->time;
            return true;
        }
        b.down = pressed;
        b.pressedAt = key->time;
        // A key without a release action acts when it comes up: the grab its
        // press started ends only then, and would take the keyboard grab of a
        // popup the press opened.
        std::function<void()> fn = b.release ? (pressed ? b.press : b.release) : (pressed ? nullptr : b.press);
        if (fn)
            QMetaObject::invokeMethod(this, [fn] { fn(); }, Qt::QueuedConnection);
        return true;
    }
    return false;
}
