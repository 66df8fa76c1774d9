#pragma once

#include "system/AppLoad.h"
#include "system/ProcFs.h"

#include "platform/WindowList.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Finds the user's open apps: each systemd app unit ("app-….scope" or
// "app-…@….service") is one app, named after its desktop entry; apps with
// a window but no such unit are found through the X11 client list. Never
// this program's own unit, the desktop's own windows (desktop, panels), the
// file manager or the desktop's shell.
class AppFinder {
public:
    // `windows` left out: the session's X11 window list.
    explicit AppFinder(ProcFs fs = ProcFs(), std::shared_ptr<WindowList> windows = nullptr);

    QList<RunningApp> running() const;
    // The same from processes already read (with their units).
    static QList<RunningApp> running(const std::vector<ProcFs::Process>& processes, const ProcFs& fs,
                                     const WindowList& windows = sessionWindows());

    // The desktop file id and name a unit stands for; nothing when the unit
    // is not an app's.
    struct UnitApp {
        QString id;
        QString name;
        QString icon; // the entry's Icon=: a theme name or a path; empty for none
    };
    static std::optional<UnitApp> appOfUnit(const QString& unit);

    // The XDG application folders, most personal first.
    static QStringList applicationDirs();
    // Name= of the desktop entry `id` (without ".desktop"), in the interface
    // language when it has one; nothing when no such entry exists.
    static std::optional<QString> entryName(const QString& id);

    // The file manager and the desktop's own shell, by desktop file id or
    // process name: never listed, never asked to quit.
    static bool isDesktopPart(const QString& id, const QString& comm);

    // Pids of the windows that are apps (not the desktop or a panel), each
    // once; empty where the window list is unavailable.
    static QList<int> windowPids(const WindowList& windows);

    static const WindowList& sessionWindows();

private:
    ProcFs m_fs;
    std::shared_ptr<WindowList> m_windows;
};
