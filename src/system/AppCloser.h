#pragma once

#include "system/AppLoad.h"
#include "system/ProcFs.h"

#include "platform/WindowList.h"

#include <QList>
#include <QString>

#include <memory>

// Asks an open app to quit as the close buttons of its windows would: a
// request the app may answer by asking about unsaved work, or refuse. It
// never sends a signal, and only ever asks apps of the user's own
// processes, never this program, the file manager or the desktop's shell.
class AppCloser {
public:
    explicit AppCloser(std::shared_ptr<WindowList> windows, ProcFs fs = ProcFs());

    // False where windows cannot be asked to close (Wayland without X11).
    bool available() const;
    // Why no app can be quit here, for the buttons that would.
    static QString unavailableReason();

    // The app's own top-level windows: those of the processes of its app
    // unit, or else of its own process (the one that started at the app's
    // start time). None when that process is gone or has been replaced, or
    // the app may not be quit.
    QList<quint32> windowsOf(const RunningApp& app) const;
    // Asks each of them to close; the number of windows asked.
    int close(const RunningApp& app);

private:
    std::shared_ptr<WindowList> m_windows;
    ProcFs m_fs;
};
