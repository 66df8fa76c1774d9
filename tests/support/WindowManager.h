#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

// openbox on a display for the length of a test, as a user's desk has a
// window manager. It runs with a home of its own, so that what it writes
// (its log, its cache) never lands in the home a test compares.
class WindowManager {
public:
    // On `display` (":N"); the test's own DISPLAY when empty.
    explicit WindowManager(QByteArray display = {});
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    static bool installed();
    // Starts it and waits until it manages new windows.
    bool start();
    void stop();

    // The environment openbox runs in on `display`: the caller's, with a
    // home of `home`'s own.
    static QProcessEnvironment environment(const QByteArray& display, const QString& home);

private:
    QByteArray m_display;
    QTemporaryDir m_home;
    QProcess m_process;
};
