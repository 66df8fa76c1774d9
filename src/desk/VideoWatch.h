#pragma once

#include "platform/ScreenInhibitors.h"
#include "platform/WindowList.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Timers;

// Whether the front app plays a video, decided once a second from who keeps
// the screen awake: a video player, or a browser playing video, holds such
// an inhibitor, in its own process or in a helper of it. Two hits in a row
// switch on, two misses switch off; each switch is reported.
class VideoWatch : public QObject {
public:
    static constexpr int kTickMs = 1000;

    // One inhibitor of another process that keeps the screen awake.
    struct Holder {
        int pid = 0;                   // 0 when the service does not say
        std::optional<int> onBehalfOf; // the process it is held for, when given
        QString path;                  // the holder's executable; empty when unknown
        QString name;                  // the reason, a space, and the executable's name
        QString appId;                 // the app's own name for itself, when the service gives one
        bool operator==(const Holder&) const = default;
    };

    // The app whose window has the focus.
    struct Front {
        int pid = 0;                       // 0 when the window does not say
        std::optional<QString> bundlePath; // the app's own folder, when it has one
        std::optional<QString> bundleId;   // its desktop id
        QString windowClass;               // WM_CLASS
    };

    VideoWatch(std::shared_ptr<WindowList> windows, std::shared_ptr<ScreenInhibitors> inhibitors, Timers& timers,
               QObject* parent = nullptr);

    // The first check a second from now; nothing when running already.
    void start();
    // Stops, resets the counts and reports false when a video was seen.
    void stop();
    bool running() const { return !m_tick.isNull(); }
    bool watching() const { return m_watching; }
    // A check waits for the services' answer.
    bool checking() const { return !m_asked.isNull(); }

    std::function<void(bool playing)> onChange;

    // Keep-awake tools and the program itself, whose inhibitors never count.
    static const QStringList& ignoredNames();
    // Whether one of `holders` says the front app plays video.
    static bool decide(const Front& front, const QList<Holder>& holders);
    static QList<Holder> holders(const QList<ScreenInhibitors::Inhibitor>& inhibitors);
    // The front app of `window`; nothing when it is this program.
    static std::optional<Front> front(const WindowList::Window& window);
    // The folder an executable's app keeps to itself, such as /opt/google/chrome;
    // nothing for the shared folders of programs, such as /usr/bin.
    static std::optional<QString> appFolder(const QString& executable);

private:
    void tick();
    void counted(bool playing);

    std::shared_ptr<WindowList> m_windows;
    std::shared_ptr<ScreenInhibitors> m_inhibitors;
    Timers& m_timers;
    QPointer<QObject> m_tick;  // the running watch's lifetime
    QPointer<QObject> m_asked; // the check waiting for its answer
    bool m_watching = false;
    int m_hits = 0;
    int m_misses = 0;
};
