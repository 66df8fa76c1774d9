// Self-test group of the video watch. The watch decides from who keeps the
// screen awake (the session manager's and logind's idle inhibitors, asked
// over D-Bus) and which app window has the focus. The check serves those
// inhibitors itself on a private peer-to-peer D-Bus connection, so the
// user's session never sees them, and asks them through the watch's own
// client; the focused window is given, as no display is needed.

#include "SelfTest.h"

#include "desk/VideoWatch.h"
#include "platform/MainThread.h"
#include "platform/ScreenInhibitors.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QProcess>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <memory>

namespace {

// One of logind's inhibitors, as ListInhibitors gives it.
struct LoginInhibitor {
    QString what, who, why, mode;
    uint uid = 0, pid = 0;
};

} // namespace

Q_DECLARE_METATYPE(LoginInhibitor)

namespace {

QDBusArgument& operator<<(QDBusArgument& arg, const LoginInhibitor& in)
{
    arg.beginStructure();
    arg << in.what << in.who << in.why << in.mode << in.uid << in.pid;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, LoginInhibitor& in)
{
    arg.beginStructure();
    arg >> in.what >> in.who >> in.why >> in.mode >> in.uid >> in.pid;
    arg.endStructure();
    return arg;
}

const QString kInhibitorPath = QStringLiteral("/org/gnome/SessionManager/Inhibitor");

// Answers as GNOME's session manager and logind do, with the inhibitors the
// check sets. Lives on the main thread, where the D-Bus calls arrive.
class InhibitorServices : public QDBusVirtualObject {
public:
    struct Session {
        QString app, reason;
        uint flags = 0;
    };

    void set(QList<Session> session, QList<LoginInhibitor> logins)
    {
        QMutexLocker lock(&m_mutex);
        m_session = std::move(session);
        m_logins = std::move(logins);
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override
    {
        QMutexLocker lock(&m_mutex);
        const QString member = message.member();
        const QString path = message.path();
        QVariantList out;
        if (member == "ListInhibitors") {
            out << QVariant::fromValue(m_logins);
        } else if (member == "GetInhibitors") {
            QList<QDBusObjectPath> paths;
            for (int i = 0; i < m_session.size(); ++i)
                paths << QDBusObjectPath(kInhibitorPath + QString::number(i + 1));
            out << QVariant::fromValue(paths);
        } else if (path.startsWith(kInhibitorPath)) {
            const int i = path.mid(kInhibitorPath.size()).toInt() - 1;
            if (i < 0 || i >= m_session.size())
                return false;
            const Session& in = m_session[i];
            if (member == "GetAppId")
                out << in.app;
            else if (member == "GetReason")
                out << in.reason;
            else if (member == "GetFlags")
                out << in.flags;
            else
                return false;
        } else {
            return false;
        }
        bus.send(message.createReply(out));
        return true;
    }

private:
    QMutex m_mutex;
    QList<Session> m_session;
    QList<LoginInhibitor> m_logins;
};

// Runs `fn` on the main thread and waits for it.
void onMainAndWait(const std::function<void()>& fn)
{
    if (!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread()) {
        fn();
        return;
    }
    QSemaphore done;
    onMain([&] {
        fn();
        done.release();
    });
    done.acquire();
}

// The private server and the watch's client connected to it.
class PrivateServices {
public:
    PrivateServices()
    {
        qDBusRegisterMetaType<LoginInhibitor>();
        qDBusRegisterMetaType<QList<LoginInhibitor>>();
        if (!m_dir.isValid())
            return;
        onMainAndWait([this] {
            m_server = std::make_unique<QDBusServer>("unix:path=" + m_dir.filePath("bus"));
            m_services = std::make_unique<InhibitorServices>();
            QObject::connect(m_server.get(), &QDBusServer::newConnection, m_server.get(),
                             [this](const QDBusConnection& peer) {
                                 QDBusConnection(peer).registerVirtualObject("/", m_services.get(),
                                                                             QDBusConnection::SubPath);
                                 m_registered.release();
                             });
        });
        if (!m_server->isConnected())
            return;
        m_name = "nomlet-selftest-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_client = QDBusConnection::connectToPeer(m_server->address(), m_name);
        m_ready = m_client.isConnected() && m_registered.tryAcquire(1, 5000);
    }

    ~PrivateServices()
    {
        QDBusConnection::disconnectFromPeer(m_name);
        onMainAndWait([this] {
            m_server.reset();
            m_services.reset();
        });
    }

    bool ready() const { return m_ready; }
    InhibitorServices& services() { return *m_services; }
    const QDBusConnection& client() const { return m_client; }

private:
    QTemporaryDir m_dir;
    QSemaphore m_registered;
    std::unique_ptr<QDBusServer> m_server;
    std::unique_ptr<InhibitorServices> m_services;
    QString m_name;
    QDBusConnection m_client{QString()};
    bool m_ready = false;
};

// A throw-away process standing in for an app; it ends by itself.
class StandInApp {
public:
    StandInApp()
    {
        m_process.start(QStandardPaths::findExecutable("sleep"), {"30"});
        m_process.waitForStarted(5000);
    }
    ~StandInApp()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int pid() const { return int(m_process.processId()); }

private:
    QProcess m_process;
};

// The inhibitors as the watch's client reads them; empty when no answer
// came within the limit.
QList<ScreenInhibitors::Inhibitor> ask(ScreenInhibitors& inhibitors)
{
    auto* guard = new QObject;
    guard->moveToThread(QCoreApplication::instance()->thread());
    // Shared: an answer later than the limit must find them still there.
    auto answered = std::make_shared<QSemaphore>();
    auto found = std::make_shared<QList<ScreenInhibitors::Inhibitor>>();
    inhibitors.inhibitors(guard, [found, answered](QList<ScreenInhibitors::Inhibitor> list) {
        *found = std::move(list);
        answered->release();
    });
    const bool ok = answered->tryAcquire(1, 10000);
    guard->deleteLater(); // on the main thread, after any answer that still runs there
    return ok ? *found : QList<ScreenInhibitors::Inhibitor>();
}

} // namespace

void SelfTestChecks::videoWatch(SelfTest& test)
{
    PrivateServices bus;
    StandInApp browser;
    StandInApp editor;
    GnomeScreenInhibitors inhibitors(bus.client(), bus.client());

    using Session = InhibitorServices::Session;
    const Session webVideo{"org.gnome.Epiphany", "Playing video", GnomeScreenInhibitors::kIdleFlag};
    const LoginInhibitor chromeVideo{"idle", "Google Chrome", "Playing video", "block", 1000, uint(browser.pid())};
    const LoginInhibitor keepAwake{"idle:sleep", "caffeine", "Caffeine is keeping the screen awake", "block", 1000,
                                   uint(browser.pid())};
    const WindowList::Window chrome{1, browser.pid(), "Google-chrome", "YouTube", "google-chrome"};
    const WindowList::Window textEditor{2, editor.pid(), "gnome-text-editor", "notlar.txt", "org.gnome.TextEditor"};
    const WindowList::Window web{3, editor.pid(), "epiphany", "Video", "org.gnome.Epiphany"};

    const struct {
        const char* name;
        QList<Session> session;
        QList<LoginInhibitor> logins;
        WindowList::Window front;
        bool watching;
    } cases[] = {
        {"Video: Chrome'da video oynarken saklanır", {}, {chromeVideo}, chrome, true},
        {"Video: arka plandaki video yüzünden saklanmaz", {}, {chromeVideo}, textEditor, false},
        // The holder's process is the front app's, yet a keep-awake tool.
        {"Video: uyku engelleyici araçlar video sayılmaz", {}, {keepAwake}, chrome, false},
        {"Video: GNOME Web'de video oynarken saklanır", {webVideo}, {}, web, true},
    };
    for (const auto& c : cases) {
        bool passed = false;
        if (bus.ready() && browser.pid() > 0 && editor.pid() > 0) {
            bus.services().set(c.session, c.logins);
            const QList<ScreenInhibitors::Inhibitor> found = ask(inhibitors);
            const std::optional<VideoWatch::Front> front = VideoWatch::front(c.front);
            // Every inhibitor the check set must have come through.
            passed = found.size() == c.session.size() + c.logins.size() && front
                     && VideoWatch::decide(*front, VideoWatch::holders(found)) == c.watching;
        }
        test.check(passed, QString::fromUtf8(c.name));
    }
}
