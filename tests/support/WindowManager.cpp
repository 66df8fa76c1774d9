#include "support/WindowManager.h"

#include "support/PrivateDisplay.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>

WindowManager::WindowManager(QByteArray display)
    : m_display(display.isEmpty() ? qgetenv("DISPLAY") : std::move(display))
{
}

WindowManager::~WindowManager()
{
    stop();
}

bool WindowManager::installed()
{
    return !QStandardPaths::findExecutable("openbox").isEmpty();
}

QProcessEnvironment WindowManager::environment(const QByteArray& display, const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromLatin1(display));
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_STATE_HOME", home + "/.local/state");
    return env;
}

bool WindowManager::start()
{
    if (!m_home.isValid())
        return false;
    m_process.setProcessEnvironment(environment(m_display, m_home.path()));
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Ends with the test program even when it crashes.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start("openbox", {"--sm-disable"});
    return m_process.waitForStarted(30000) && PrivateDisplay::windowManagerReady(m_display);
}

void WindowManager::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}
