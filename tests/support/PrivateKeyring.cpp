/*
 * Gives the test process a session bus and a gnome-keyring of its own, with their files under
 * m_dir. The constructor starts the bus, points the process's session bus variable at it, starts
 * the keyring unlocked and waits for its service name to appear before it sets m_valid. lookup(),
 * store() and lock() run command line tools in toolEnvironment(), while unlock() speaks D-Bus
 * itself and sends the same password the constructor used. UnlockWatch listens on that bus and
 * counts Unlock calls.
 */
#include "support/PrivateKeyring.h"

#include "ai/Keychain.h"
#include "platform/SecretItems.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <optional>

#include <csignal>
#include <sys/prctl.h>

// A secret as the Secret Service carries it: (session, parameters, value,
// content type).
struct PlainSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType = QStringLiteral("text/plain");
};
// Lets a QVariant hold the struct; sending it over D-Bus also needs the registration done in
// unlock().
Q_DECLARE_METATYPE(PlainSecret)

QDBusArgument& operator<<(QDBusArgument& out, const PlainSecret& s)
{
    // The brackets send the four fields as one D-Bus struct, signature (oayays). The order must
    // match the reading operator below.
    out.beginStructure();
    out << s.session << s.parameters << s.value << s.contentType;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, PlainSecret& s)
{
    in.beginStructure();
    in >> s.session >> s.parameters >> s.value >> s.contentType;
    in.endStructure();
    return in;
}

namespace {

// A session bus without service activation: only what the test starts
// answers on it.
const char* kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// A test that crashes takes its bus and keyring with it.
void diesWithTest(QProcess& p)
{
    // Runs in the child between fork and exec, and the setting survives the exec. It must be
    // installed before start(). Linux sends the signal when the thread that started the child
    // ends, not just the whole process.
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Asks with SIGTERM first, so that the program can shut down by itself, and kills it after three
// seconds. The wait after the kill lets QProcess see the end before it is destroyed.
void end(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

} // namespace

// Returns the address the daemon prints as its first line, or an empty string when the config
// cannot be opened or no output comes within ten seconds. The bus lives as long as the caller's
// `daemon` process.
QString PrivateKeyring::startBus(QProcess& daemon, const QString& folder)
{
    QDir().mkpath(folder);
    const QString config = folder + QStringLiteral("/bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The folder replaces %1: for /tmp/k/bus the daemon listens on unix:dir=/tmp/k/bus and makes
    // its socket there.
    file.write(QString::fromLatin1(kBusConfig).arg(folder).toUtf8());
    // Closing flushes the config, so the daemon started below reads it whole.
    file.close();
    diesWithTest(daemon);
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                  QStringLiteral("--print-address=1")});
    if (!daemon.waitForReadyRead(10000))
        return {};
    return QString::fromUtf8(daemon.readLine()).trimmed();
}

QString PrivateKeyring::emptyBus(QProcess& daemon, const QString& folder)
{
    // No keyring is started here and the config allows no activation, so Secret Service calls on
    // this bus find no service.
    return startBus(daemon, folder);
}

PrivateKeyring& PrivateKeyring::shared()
{
    // Built on the first call and kept until the process exits. Call it before anything opens the
    // session bus: a connection already open does not follow the changed variable.
    static PrivateKeyring keyring;
    return keyring;
}

PrivateKeyring::PrivateKeyring()
{
    const QString root = m_dir.path();
    m_address = startBus(m_bus, root + QStringLiteral("/bus"));
    if (m_address.isEmpty())
        return;
    // Everything of the process that speaks to "the session bus" speaks to this one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());

    // Comes after m_address is set, because the environment carries it.
    QProcessEnvironment env = toolEnvironment();
    m_keyring.setProcessEnvironment(env);
    m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    diesWithTest(m_keyring);
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted(5000))
        return;
    // Written out now: no event loop runs while the keyring starts.
    m_keyring.write("test");
    m_keyring.waitForBytesWritten(5000);
    // With --unlock the daemon reads the password from standard input up to its end, so it goes on
    // once the channel is closed.
    m_keyring.closeWriteChannel();

    QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("private-keyring"));
    QElapsedTimer clock;
    clock.start();
    // A started process may not have claimed its name yet, so this polls every 20 ms for up to 15
    // seconds.
    while (clock.elapsed() < 15000) {
        if (bus.interface() && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))) {
            m_valid = true;
            break;
        }
        QThread::msleep(20);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("private-keyring"));
}

PrivateKeyring::~PrivateKeyring()
{
    // The keyring ends first, while the bus it is connected to still runs.
    end(m_keyring);
    end(m_bus);
}

QProcessEnvironment PrivateKeyring::toolEnvironment() const
{
    // Creates the folders as well as naming them; repeated calls find them there. Moving HOME and
    // the XDG folders keeps the keyring's files apart from the user's own.
    const QString root = m_dir.path();
    QDir().mkpath(root + QStringLiteral("/data"));
    QDir().mkpath(root + QStringLiteral("/runtime"));
    // The XDG specification wants the runtime folder open to its owner alone, mode 0700.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    return env;
}

void PrivateKeyring::clear()
{
    // When accounts() holds no value the loop has nothing to remove, and Keychain::forget() still
    // runs.
    const SecretItems items(Keychain::service);
    for (const QString& account : items.accounts().value_or(QStringList()))
        items.remove(account);
    Keychain::forget();
}

std::optional<QByteArray> PrivateKeyring::lookup(const QString& account) const
{
    QProcess tool;
    tool.setProcessEnvironment(toolEnvironment());
    tool.start(QStringLiteral("secret-tool"),
               {QStringLiteral("lookup"), QStringLiteral("service"), Keychain::service, QStringLiteral("account"), account});
    // A tool that cannot start, a timeout and a nonzero exit all give nullopt.
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return std::nullopt;
    return tool.readAllStandardOutput();
}

bool PrivateKeyring::store(const QString& account, const QByteArray& secret) const
{
    QProcess tool;
    tool.setProcessEnvironment(toolEnvironment());
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("store"), QStringLiteral("--label=old"),
                                               QStringLiteral("service"), Keychain::service,
                                               QStringLiteral("account"), account});
    if (!tool.waitForStarted(5000))
        return false;
    tool.write(secret);
    // secret-tool reads the secret from standard input up to its end; left open, it would wait
    // until the timeout below.
    tool.closeWriteChannel();
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

bool PrivateKeyring::lock() const
{
    QProcess tool;
    tool.setProcessEnvironment(toolEnvironment());
    tool.start(QStringLiteral("gdbus"),
               {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                QStringLiteral("org.freedesktop.secrets"), QStringLiteral("--object-path"),
                QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("--method"),
                QStringLiteral("org.freedesktop.Secret.Service.Lock"),
                QStringLiteral("['/org/freedesktop/secrets/collection/login']")});
    // True means the call was answered; the reply's list of locked objects is not read.
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

bool PrivateKeyring::unlock() const
{
    // gnome-keyring's own call that unlocks with the password, over a plain
    // session of one connection (a session belongs to the connection).
    qDBusRegisterMetaType<PlainSecret>();
    const QString name = QStringLiteral("private-keyring-unlock");
    bool unlocked = false;
    {
        // The inner scope drops this handle before disconnectFromBus() below, since the connection
        // closes once nothing refers to it.
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, name);
        const QString service = QStringLiteral("org.freedesktop.secrets");
        const QString root = QStringLiteral("/org/freedesktop/secrets");
        QDBusMessage open = QDBusMessage::createMethodCall(service, root, QStringLiteral("org.freedesktop.Secret.Service"),
                                                           QStringLiteral("OpenSession"));
        open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
        const QDBusMessage opened = bus.call(open, QDBus::Block, 10000);
        if (opened.type() == QDBusMessage::ReplyMessage && opened.arguments().size() == 2) {
            PlainSecret secret;
            // OpenSession answers with two values, and the session path is the second.
            secret.session = opened.arguments().at(1).value<QDBusObjectPath>();
            // Must equal the password the constructor wrote to the daemon.
            secret.value = "test";
            QDBusMessage call = QDBusMessage::createMethodCall(
                service, root, QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                QStringLiteral("UnlockWithMasterPassword"));
            call << QVariant::fromValue(QDBusObjectPath(root + QStringLiteral("/collection/login")))
                 << QVariant::fromValue(secret);
            unlocked = bus.call(call, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return unlocked;
}

PrivateKeyring::UnlockWatch::UnlockWatch(const PrivateKeyring& keyring)
{
    m_monitor.setProcessEnvironment(keyring.toolEnvironment());
    m_monitor.setProcessChannelMode(QProcess::MergedChannels);
    diesWithTest(m_monitor);
    // The filter takes the standard Unlock call alone. PrivateKeyring::unlock() uses another
    // interface and member, so it does not add to the count.
    m_monitor.start(QStringLiteral("dbus-monitor"),
                    {QStringLiteral("--address"), keyring.address(),
                     QStringLiteral("type='method_call',interface='org.freedesktop.Secret.Service',member='Unlock'")});
    m_monitor.waitForStarted(5000);
    // The monitor is listening once it has said so.
    m_monitor.waitForReadyRead(5000);
    // Drops the startup output, so that counting begins after it.
    m_monitor.readAll();
}

PrivateKeyring::UnlockWatch::~UnlockWatch()
{
    end(m_monitor);
}

int PrivateKeyring::UnlockWatch::count()
{
    // Waits up to half a second for fresh output. The result is the total since the watch began:
    // two calls seen, then one more, give 2 and then 3.
    m_monitor.waitForReadyRead(500);
    const QByteArray out = m_monitor.readAll();
    m_seen += int(out.count("member=Unlock"));
    return m_seen;
}
