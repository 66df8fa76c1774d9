#pragma once

#include "system/AppLoad.h"
#include "system/ProcFs.h"

#include <QList>
#include <QString>

#include <optional>

// Finds the user's open apps: each systemd app unit ("app-….scope" or
// "app-…@….service") is one app, named after its desktop entry; apps with
// a window but no such unit are found through the X11 client list. Never
// this program's own unit, and never the desktop's own windows (desktop,
// panels).
class AppFinder {
public:
    explicit AppFinder(ProcFs fs = ProcFs());

    QList<RunningApp> running() const;
    // The same from processes already read (with their units).
    static QList<RunningApp> running(const std::vector<ProcFs::Process>& processes, const ProcFs& fs);

    // The desktop file id and name a unit stands for; nothing when the unit
    // is not an app's.
    struct UnitApp {
        QString id;
        QString name;
    };
    static std::optional<UnitApp> appOfUnit(const QString& unit);

    // Pids of the X11 windows that are apps (not the desktop or a panel);
    // empty without an X11 display.
    static QList<int> windowPids();

private:
    ProcFs m_fs;
};
