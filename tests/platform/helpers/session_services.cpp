// Stand-ins for the desktop's session services, on the session bus it is
// given, answering as the real ones do:
//   --idle MS                  GNOME's idle monitor, idle for MS milliseconds
//   --inhibitor APP:REASON:FLAGS  one inhibitor of GNOME's session manager
//   --logind-inhibitor 'WHAT|WHO|WHY|PID'  one inhibitor of logind (WHAT as colon-separated kinds)
//   --tray-watcher             a StatusNotifierWatcher with a host registered
//   --file-manager             a FileManager1 that prints "ShowItems URI URI…" for every request
//   --screenshot-portal PNG    the desktop portal's Screenshot: each request gets a fresh copy of PNG
//                              beside it, named in the Response signal, and prints "Screenshot PATH"
//   --portal-response CODE     the Response code it sends instead (1: the user cancelled)
// Prints "ready" once every name is taken.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <cstdio>

namespace {

// The number at the end of an inhibitor's object path is its place in Services::inhibitors plus
// one, so entries hold no id of their own.
struct Inhibitor {
    QString app, reason;
    uint flags = 0;
};

// Field order follows the structure sent on the bus: four strings, then two unsigned 32-bit
// integers, signature (ssssuu).
struct LoginInhibitor {
    QString what, who, why, mode;
    uint uid = 0, pid = 0;
};

} // namespace

Q_DECLARE_METATYPE(LoginInhibitor)

QDBusArgument& operator<<(QDBusArgument& arg, const LoginInhibitor& in)
{
    arg.beginStructure();
    arg << in.what << in.who << in.why << in.mode << in.uid << in.pid;
    arg.endStructure();
    return arg;
}

// Must read the fields in the order the other operator writes them. This program only sends the
// structure, but qDBusRegisterMetaType() needs both operators to compile.
const QDBusArgument& operator>>(const QDBusArgument& arg, LoginInhibitor& in)
{
    arg.beginStructure();
    arg >> in.what >> in.who >> in.why >> in.mode >> in.uid >> in.pid;
    arg.endStructure();
    return arg;
}

namespace {

// One object answers for every service: main() registers it at several paths, and handleMessage()
// picks the answer by member name, checking the path only in some branches. The interface of a
// call is not looked at, so a new member whose name is already in use needs a path check too.
class Services : public QDBusVirtualObject {
public:
    qulonglong idleMs = 0;
    QList<Inhibitor> inhibitors;
    QList<LoginInhibitor> logins;
    QString screenshot;
    uint portalResponse = 0;
    int shots = 0;

    QString introspect(const QString&) const override { return {}; }

    // A branch that knows the call fills `out` and falls through to the single reply at the end.
    // Returning false sends no reply from here and leaves the call to QtDBus as unhandled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override
    {
        const QString member = message.member();
        const QString path = message.path();
        QVariantList out;
        if (member == "GetIdletime") {
            // The variant's C++ type decides the type on the wire: qulonglong goes out as an
            // unsigned 64-bit integer.
            out << QVariant::fromValue(idleMs);
        } else if (member == "ListInhibitors") {
            out << QVariant::fromValue(logins);
        } else if (member == "GetInhibitors") {
            QList<QDBusObjectPath> paths;
            for (int i = 0; i < inhibitors.size(); ++i)
                paths << QDBusObjectPath(QString("/org/gnome/SessionManager/Inhibitor%1").arg(i + 1));
            out << QVariant::fromValue(paths);
        } else if (member.startsWith("Get") && path.startsWith("/org/gnome/SessionManager/Inhibitor")) {
            // "/org/gnome/SessionManager/Inhibitor2" gives 2 - 1 = index 1. A suffix that is no
            // number converts to 0, so the index is -1 and the call is refused below.
            const int i = path.mid(QString("/org/gnome/SessionManager/Inhibitor").size()).toInt() - 1;
            if (i < 0 || i >= inhibitors.size())
                return false;
            const Inhibitor& in = inhibitors[i];
            if (member == "GetAppId")
                out << in.app;
            else if (member == "GetReason")
                out << in.reason;
            else if (member == "GetFlags")
                out << in.flags;
            else
                return false;
        } else if (member == "ShowItems" && path == "/org/freedesktop/FileManager1") {
            std::printf("ShowItems %s\n", message.arguments().value(0).toStringList().join(' ').toUtf8().constData());
            // Stdout is fully buffered when it is a pipe; without the flush a parent process would
            // not see the line while this program runs.
            std::fflush(stdout);
        } else if (member == "Screenshot" && path == "/org/freedesktop/portal/desktop") {
            // The request's path as the portal documents it: the caller's
            // unique name without ':' and with '_' for '.', then its token.
            QString sender = message.service().mid(1);
            sender.replace('.', '_');
            // The options are the second argument, after the parent window. A map arrives as a
            // still packed QDBusArgument, which qdbus_cast unpacks.
            const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(1));
            // Caller ":1.42" with token "t1" gets ".../request/1_42/t1". A caller can work this
            // path out beforehand and listen for the Response there.
            const QString handle =
                "/org/freedesktop/portal/desktop/request/" + sender + '/' + options.value("handle_token").toString();
            // The counter gives each request its own file name, as QFile::copy() does not
            // overwrite: for /tmp/a.png the first copy is "/tmp/Screenshot 1.png", the next
            // "/tmp/Screenshot 2.png".
            const QString copy = QFileInfo(screenshot).absolutePath() + QString("/Screenshot %1.png").arg(++shots);
            QFile::copy(screenshot, copy);
            std::printf("Screenshot %s\n", copy.toUtf8().constData());
            std::fflush(stdout);
            out << QVariant::fromValue(QDBusObjectPath(handle));
            const uint code = portalResponse;
            // Runs from the event loop, after the reply below has been sent, so the caller has the
            // handle before its Response. Everything is captured by value because the locals are
            // gone by then.
            QTimer::singleShot(0, [bus, handle, copy, code] {
                QDBusMessage signal = QDBusMessage::createSignal(handle, "org.freedesktop.portal.Request", "Response");
                QVariantMap results;
                // Any code but 0 sends an empty result map, though the copy has been made and
                // printed all the same.
                if (code == 0)
                    results.insert("uri", QUrl::fromLocalFile(copy).toString());
                signal << code << results;
                QDBusConnection(bus).send(signal);
            });
        } else if (member == "Get" && message.arguments().value(1).toString() == "IsStatusNotifierHostRegistered") {
            // Properties.Get returns a variant, so the bool is wrapped in QDBusVariant; a bare
            // bool would change the reply's signature.
            out << QVariant::fromValue(QDBusVariant(true));
        } else {
            return false;
        }
        // For ShowItems `out` is still empty; the empty reply is what ends the caller's wait.
        bus.send(message.createReply(out));
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Both the structure and its list must be registered before ListInhibitors can put the list
    // into a reply.
    qDBusRegisterMetaType<LoginInhibitor>();
    qDBusRegisterMetaType<QList<LoginInhibitor>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    Services services;
    const QStringList args = app.arguments().mid(1);
    bool ok = bus.isConnected();
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--idle") {
            services.idleMs = args.value(++i).toULongLong();
            // The object is registered before the name is requested, so whoever sees the name
            // appear finds the object answering. Once `ok` is false, && skips all further
            // registrations.
            ok = ok && bus.registerVirtualObject("/org/gnome/Mutter/IdleMonitor/Core", &services)
                 && bus.registerService("org.gnome.Mutter.IdleMonitor");
        } else if (args[i] == "--inhibitor") {
            // "app:busy:8" becomes app "app", reason "busy", flags 8. Missing parts read as empty
            // or 0, and a colon inside the reason would shift the flags.
            const QStringList parts = args.value(++i).split(':');
            services.inhibitors << Inhibitor{parts.value(0), parts.value(1), parts.value(2).toUInt()};
        } else if (args[i] == "--logind-inhibitor") {
            // Split at '|' since WHAT itself may hold colons, as in "sleep:idle|App|Busy|42". Mode
            // and uid are fixed.
            const QStringList parts = args.value(++i).split('|');
            services.logins << LoginInhibitor{parts.value(0), parts.value(1), parts.value(2), "block", 1000,
                                              parts.value(3).toUInt()};
        } else if (args[i] == "--file-manager") {
            ok = ok && bus.registerVirtualObject("/org/freedesktop/FileManager1", &services)
                 && bus.registerService("org.freedesktop.FileManager1");
        } else if (args[i] == "--screenshot-portal") {
            services.screenshot = args.value(++i);
            ok = ok && bus.registerVirtualObject("/org/freedesktop/portal/desktop", &services)
                 && bus.registerService("org.freedesktop.portal.Desktop");
        } else if (args[i] == "--portal-response") {
            services.portalResponse = args.value(++i).toUInt();
        } else if (args[i] == "--tray-watcher") {
            ok = ok && bus.registerVirtualObject("/StatusNotifierWatcher", &services)
                 && bus.registerService("org.kde.StatusNotifierWatcher");
        }
    }
    // Left until after the loop because --inhibitor may be repeated, while path and name are taken
    // once. SubPath also routes calls to the InhibitorN paths below to this object.
    if (!services.inhibitors.isEmpty()) {
        ok = ok && bus.registerVirtualObject("/org/gnome/SessionManager", &services, QDBusConnection::SubPath)
             && bus.registerService("org.gnome.SessionManager");
    }
    if (!services.logins.isEmpty()) {
        ok = ok && bus.registerVirtualObject("/org/freedesktop/login1", &services)
             && bus.registerService("org.freedesktop.login1");
    }
    if (!ok) {
        std::fprintf(stderr, "session_services: cannot take the bus names\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
