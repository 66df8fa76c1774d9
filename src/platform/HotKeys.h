#pragma once

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

// Global key combinations through X11 key grabs on the root window: the
// combination reaches us whichever window has the focus. Every variant of
// the lock modifiers (Caps, Num, Scroll) is grabbed too, so the key works
// with any of them on. Does nothing without an X11 connection.
class HotKeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Modifier bits as X11 names them.
    static constexpr quint16 kShift = 1 << 0;
    static constexpr quint16 kControl = 1 << 2;
    static constexpr quint16 kAlt = 1 << 3;   // Mod1
    static constexpr quint16 kSuper = 1 << 6; // Mod4

    enum class Result { Registered, Taken, Unavailable };

    explicit HotKeys(QObject* parent = nullptr);
    ~HotKeys() override;

    static bool available();

    // Grabs `keysym` (an X keysym such as 'k') with `modifiers`. With a
    // `release`, `press` runs when the combination goes down and `release`
    // when it comes up; without one, `press` runs when it comes up (key
    // repeat while held is ignored). Both run on the main thread.
    // Taken: another program holds the combination; it never fires here.
    Result add(quint32 keysym, quint16 modifiers, std::function<void()> press,
               std::function<void()> release = {});

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Binding {
        quint8 keycode = 0;
        quint16 modifiers = 0;
        std::function<void()> press;
        std::function<void()> release;
        bool down = false;
        // Server time of the last press or repeat seen while down.
        quint32 pressedAt = 0;
    };
    QList<Binding> m_bindings;
    bool m_filtering = false;
};
