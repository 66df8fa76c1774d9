#pragma once

#include <QByteArray>
#include "support/TestPrograms.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// An X server of the test's own (Xvfb picks a free number), for what must
// not disturb another program's display: a window manager, a tray, the
// clipboard, the pointer and grabs. Programs started through it run on it;
// all are ended, by their own process ids, when it goes.
class PrivateDisplay {
public:
    explicit PrivateDisplay(QSize screen = {1024, 768});
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool valid() const { return !m_name.isEmpty(); }
    // ":N", for DISPLAY or an X11 layer's constructor.
    QByteArray name() const { return m_name; }
    // The caller's environment with DISPLAY set to this server.
    QProcessEnvironment environment() const;

    // Starts `program` on this display; it is ended with the display.
    QProcess* start(const QString& program, const QStringList& arguments = {});
    // Starts openbox and waits until it manages the screen.
    bool startWindowManager();
    // Waits until the window manager just started on `display` manages new
    // windows; false when it does not within a few seconds.
    static bool windowManagerReady(const QByteArray& display);

private:
    QTemporaryDir m_dir;
    QByteArray m_name;
    TestPrograms m_programs;
};

// Runs the event loop until `done` holds or `ms` pass.
bool waitFor(const std::function<bool()>& done, int ms = 60000);
