#include "support/PrivateDisplay.h"

#include "platform/X11Connection.h"
#include "support/WindowManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

PrivateDisplay::PrivateDisplay(QSize screen)
{
    if (!m_dir.isValid())
        return;
    const QString numberFile = m_dir.filePath("display");
    // -displayfd needs a descriptor, which QProcess cannot hand over itself.
    const QString size = QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height());
    QProcess* server = start("sh", {"-c", "exec Xvfb -displayfd 3 -screen 0 \"$1\" -nolisten tcp -noreset 3>\"$0\"",
                                    numberFile, size});
    QByteArray number;
    waitFor(
        [&] {
            QFile f(numberFile);
            if (f.open(QIODevice::ReadOnly))
                number = f.readAll().trimmed();
            return !number.isEmpty() || server->state() == QProcess::NotRunning;
        },
        180000); // generous: a busy machine starts programs slowly
    if (!number.isEmpty())
        m_name = ':' + number;
}

PrivateDisplay::~PrivateDisplay()
{
    // Clients first, the server last.
    m_programs.endAll();
}

QProcessEnvironment PrivateDisplay::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromLatin1(m_name));
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
}

QProcess* PrivateDisplay::start(const QString& program, const QStringList& arguments)
{
    return m_programs.start(program, arguments,
                            m_name.isEmpty() ? QProcessEnvironment::systemEnvironment() : environment());
}

bool PrivateDisplay::startWindowManager()
{
    if (!valid())
        return false;
    // A home of its own: what openbox writes stays out of the test's home.
    const QString home = m_dir.filePath("window-manager");
    QDir().mkpath(home);
    m_programs.start("openbox", {"--sm-disable"}, WindowManager::environment(m_name, home));
    return windowManagerReady(m_name);
}

bool PrivateDisplay::windowManagerReady(const QByteArray& display)
{
    const X11Connection x(display);
    // Generous: a busy machine starts programs slowly.
    if (!waitFor(
            [&] { return !x.cardinals(x.root(), x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1).empty(); },
            60000))
        return false;
    // openbox announces itself before it manages windows: a window mapped
    // meanwhile stays unmanaged. Ready once a probe window is listed.
    xcb_connection_t* c = x.get();
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, x.root(), 0, 0, 8, 8, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const auto listed = [&] {
        const auto ids = x.cardinals(x.root(), x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 1024);
        return std::find(ids.begin(), ids.end(), probe) != ids.end();
    };
    bool ready = false;
    for (int tries = 0; tries < 60 && !ready; ++tries) {
        // Mapped afresh each time: a map before the manager listens is lost.
        xcb_unmap_window(c, probe);
        xcb_map_window(c, probe);
        xcb_flush(c);
        ready = waitFor(listed, 500);
    }
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return ready && waitFor([&] { return !listed(); }, 60000);
}
