#pragma once

#include "system/AppLoad.h"
#include "system/ProcFs.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class WindowList;

// The two system tools: the machine's load report, and quitting an open app
// by name after the user's yes. Apps are found through the desktop's window
// list, in its order; the file manager, the desktop's shell and this program
// are never candidates. The quit itself is the quit dialog's: a close
// request to the app's windows, never a signal. Main thread only.
class SystemTools {
public:
    struct Hands {
        // The system watch's report.
        std::function<QString()> report;
        std::shared_ptr<WindowList> windows;
        ProcFs fs;
        // Asks the user and sends the close request; true when it went out.
        std::function<bool(const RunningApp& app, const QString& name)> confirmQuit;
    };

    explicit SystemTools(Hands hands);

    QString status() const;
    QString quitApp(const QJsonObject& arguments);

    struct Found {
        RunningApp app;
        QString name; // as the dialog shows it
    };
    // The first open app, in the window list's order, whose name, window
    // class or app id holds `name` without regard to case.
    std::optional<Found> find(const QString& name) const;

private:
    Hands m_hands;
};
