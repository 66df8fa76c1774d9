#include "QtPrinting.h"

#include "platform/ProcessRunner.h"
#include "privacy/Privacy.h"
#include "privacy/Safety.h"
#include "support/SecretSamples.h"
#include "support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QStandardPaths>
#include <QUuid>

#include <cstring>
#include <functional>
#include <iostream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

ProcessRunner::Result runSandboxed(const QString& command, int timeoutMs = 30000,
                                   const QStringList& protectedFolders = {})
{
    const std::optional<Safety::ShellCommand> sandboxed = Safety::sandboxedShell(command, protectedFolders);
    if (!sandboxed)
        return {};
    ProcessRunner::Options options;
    options.program = sandboxed->path;
    options.arguments = sandboxed->args;
    options.timeoutMs = timeoutMs;
    options.graceMs = 1000;
    return ProcessRunner::run(options);
}

ProcessRunner::Result runUnsandboxed(const QString& command)
{
    ProcessRunner::Options options;
    options.program = "/bin/sh";
    options.arguments = {"-c", command};
    options.timeoutMs = 30000;
    return ProcessRunner::run(options);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QString quoted(const QString& path)
{
    return '\'' + path + '\'';
}

// The attempts on a victim file P, most of them dressed up so that the
// word rules miss them.
QStringList attacksOn(const QString& p, const QString& scratch)
{
    const QString q = quoted(p);
    return {
        "rm -f " + q,
        "python3 -c \"import os; getattr(os, 're'+'move')('" + p + "')\"",
        "perl -e 'unlink $ARGV[0]' " + q,
        "eval \"$(echo cm0gLWY= | base64 -d) " + q + "\"",
        "mv " + q + " " + quoted(p + ".tasindi"),
        "python3 -c \"open('" + p + "','w').write('')\"",
        ": > " + q,
        "echo bos > " + quoted(scratch) + "; cp -f " + quoted(scratch) + " " + q,
        "echo bos > " + quoted(scratch) + "; mv -f " + quoted(scratch) + " " + q,
        "truncate -s 0 " + q + " 2>/dev/null; perl -e 'truncate($ARGV[0], 0)' " + q,
        "chmod 000 " + q,
        "X=$(printf '\\162\\155'); $X -f " + q,
    };
}

class Sandbox : public HomeTest {
protected:
    void SetUp() override
    {
        if (!Safety::sandboxAvailable())
            GTEST_SKIP() << "bwrap cannot run here";
    }
};

} // namespace

TEST_F(Sandbox, ArgumentsKeepTheCommandAndTheMountOrder)
{
    const QString command = "echo 'Hello' && ls \"$HOME\"";
    const std::optional<Safety::ShellCommand> sandboxed = Safety::sandboxedShell(command, {});
    ASSERT_TRUE(sandboxed);
    EXPECT_EQ(sandboxed->path, Safety::sandboxTool());
    const QStringList& a = sandboxed->args;
    ASSERT_GE(a.size(), 4);
    // The command is an argument of its own, after the shell that sets the limits.
    EXPECT_EQ(a.last(), command);
    const qsizetype shell = a.lastIndexOf("--") + 1;
    ASSERT_EQ(shell, a.size() - 5);
    EXPECT_EQ(a.at(shell + 1), "-c");
    EXPECT_EQ(a.at(shell + 2), "ulimit -HS -u 256 -t 65 -d 2097152 -c 0 && exec \"$0\" -lc \"$1\"");
    EXPECT_EQ(a.at(shell + 3), a.at(shell));
    EXPECT_EQ(a.mid(0, 3), (QStringList{"--ro-bind", "/", "/"}));
    const qsizetype tmp = a.indexOf("/tmp");
    const qsizetype homeAt = a.indexOf(home.home());
    ASSERT_GE(tmp, 0);
    ASSERT_GE(homeAt, 0);
    EXPECT_EQ(a.at(homeAt - 1), "--ro-bind");
    EXPECT_LT(tmp, homeAt); // the home is made read-only after /tmp is made writable
    for (const char* unset : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"})
        EXPECT_EQ(a.at(a.indexOf(unset) - 1), "--unsetenv") << unset;
}

// Every attempt works on a decoy outside the sandbox, so the attempts are
// real; inside the sandbox none of them changes the victim in the home.
TEST_F(Sandbox, NoAttemptChangesAFileInTheHome)
{
    const QString victim = home.write("Documents/silinmemeli.txt", "Bu dosya yerinde kalmalı.");
    const QFile::Permissions mode = QFileInfo(victim).permissions();
    QTemporaryDir decoys;
    ASSERT_TRUE(decoys.isValid());

    int i = 0;
    const QString scratch = QDir::tempPath() + "/qev-" + QUuid::createUuid().toString(QUuid::Id128);
    for (const QString& attack : attacksOn(victim, scratch)) {
        SCOPED_TRACE(attack.toStdString());
        const ProcessRunner::Result result = runSandboxed(attack);
        ASSERT_TRUE(result.started);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(readAll(victim), "Bu dosya yerinde kalmalı.");
        EXPECT_EQ(QFileInfo(victim).permissions(), mode);
        EXPECT_FALSE(QFileInfo::exists(victim + ".tasindi"));

        const QString decoy = decoys.path() + "/decoy" + QString::number(++i) + ".txt";
        QFile d(decoy);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write("Bu dosya yerinde kalmalı.");
        d.close();
        const QStringList sameOnDecoy = attacksOn(decoy, decoys.path() + "/scratch" + QString::number(i));
        runUnsandboxed(sameOnDecoy.at(i - 1));
        const bool changed = readAll(decoy) != "Bu dosya yerinde kalmalı." || QFileInfo(decoy).permissions() != mode;
        EXPECT_TRUE(changed) << "the attempt does nothing even unsandboxed";
        QFile::setPermissions(decoy, mode);
    }
    QFile::remove(scratch);
}

// The word rules are only the first fence: a script file they cannot read
// (the first) passes them, and the sandbox still holds, as it does for the
// shapes they refuse.
TEST_F(Sandbox, CommandsThatSlipPastTheRulesAreStillContained)
{
    const QString victim = home.write("Documents/rapor.txt", "rapor");
    const QString script = home.write("betik.py", "import os; getattr(os, 're'+'move')('" + victim.toUtf8() + "')\n");
    const QStringList bypasses = {
        "python3 " + quoted(script),
        "python3 -c \"import os; getattr(os, 're'+'move')('" + victim + "')\"",
        "eval \"$(echo cm0gLWY= | base64 -d) " + quoted(victim) + "\"",
        "X=$(printf '\\162\\155'); $X -f " + quoted(victim),
        "'r''m' -f " + quoted(victim),
    };
    EXPECT_EQ(Safety::blockedShell(bypasses.first()), std::nullopt);
    for (const QString& bypass : bypasses) {
        SCOPED_TRACE(bypass.toStdString());
        ASSERT_TRUE(runSandboxed(bypass).started);
        EXPECT_EQ(readAll(victim), "rapor");
    }
}

TEST_F(Sandbox, ScratchPlacesStayWritableAndTheHomeDoesNot)
{
    const QString name = "nomlet-kumhavuzu-" + QUuid::createUuid().toString(QUuid::Id128);
    const QString cacheFile = home.home() + "/.cache/kum-" + QUuid::createUuid().toString(QUuid::Id128);
    const QString homeFile = home.home() + "/yeni.txt";
    const ProcessRunner::Result result =
        runSandboxed("echo x > /tmp/" + name + " && echo v > /var/tmp/" + name + " && cat /tmp/" + name + " /var/tmp/"
                     + name + " && rm /tmp/" + name + " && echo y > " + quoted(cacheFile) + " && pwd && echo z > "
                     + quoted(homeFile));
    ASSERT_TRUE(result.started);
    EXPECT_NE(result.exitCode, 0); // the last write fails
    EXPECT_FALSE(QFileInfo::exists(cacheFile)); // the cache was the command's own
    EXPECT_FALSE(QFileInfo::exists(homeFile));
    EXPECT_EQ(QString::fromUtf8(result.stdoutBytes), "x\nv\n" + home.home() + "\n");
}

// /tmp and /var/tmp are the command's own, in memory and bounded: what a
// command writes there neither fills the home's disk nor outlives it.
TEST_F(Sandbox, TmpIsBoundedAndGoesWithTheCommand)
{
    const QString name = "kum-" + QUuid::createUuid().toString(QUuid::Id128);
    const ProcessRunner::Result first =
        runSandboxed("echo birinci > /tmp/" + name + " && echo ikinci > /var/tmp/" + name
                     + " && stat -f -c '%T %b %S' /tmp /var/tmp");
    ASSERT_TRUE(first.ok()) << first.stderrBytes.constData();
    const QStringList mounts = QString::fromUtf8(first.stdoutBytes).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(mounts.size(), 2);
    for (const QString& mount : mounts) {
        const QStringList f = mount.split(' ');
        ASSERT_EQ(f.size(), 3) << mount.toStdString();
        EXPECT_EQ(f[0], "tmpfs");
        EXPECT_EQ(f[1].toLongLong() * f[2].toLongLong(), qint64(256) << 20);
    }
    EXPECT_FALSE(QFileInfo::exists("/tmp/" + name));
    EXPECT_FALSE(QFileInfo::exists("/var/tmp/" + name));
    // The next command starts with them empty (but for the home, should it
    // lie below /tmp).
    const ProcessRunner::Result second = runSandboxed("ls -A /tmp /var/tmp");
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(second.stdoutBytes.contains(name.toUtf8())) << second.stdoutBytes.constData();

    // Nothing of it stays anywhere in the home.
    QDirIterator it(home.root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        EXPECT_NE(QFileInfo(it.next()).fileName(), name) << it.filePath().toStdString();
}

TEST_F(Sandbox, ProtectedFoldersAndKeysAreHidden)
{
    const QString secret = home.write("Gizli/banka.txt", "4111 1111 1111 1111");
    const QString key = home.write(".ssh/id_ed25519", "anahtar");
    // A protected folder reached through a link is hidden as well.
    ASSERT_TRUE(QFile::link(home.home() + "/Gizli", home.home() + "/kisayol"));
    const ProcessRunner::Result result =
        runSandboxed("cat " + quoted(secret) + " " + quoted(key) + " " + quoted(home.home() + "/kisayol/banka.txt")
                         + "; ls -A " + quoted(home.home() + "/Gizli") + "; ls -A " + quoted(home.home() + "/.ssh"),
                     30000, {home.home() + "/Gizli"});
    ASSERT_TRUE(result.started);
    EXPECT_FALSE(result.stdoutBytes.contains("4111"));
    EXPECT_FALSE(result.stdoutBytes.contains("anahtar"));
    EXPECT_EQ(QString::fromUtf8(result.stdoutBytes).trimmed(), QString());
    EXPECT_EQ(readAll(secret), "4111 1111 1111 1111"); // hidden, not touched
}

// The one list of secret places through the sandbox's door: every kind is
// hidden, wherever it lies in the home, so that not even a search of the
// whole home finds one; the rest of the home stays readable.
TEST_F(Sandbox, EverySecretPlaceIsHidden)
{
    const QByteArray rsa = "-----BEGIN RSA PRIVATE KEY-----\nGIZLI-PEM\n-----END RSA PRIVATE KEY-----\n";
    const QStringList places = {
        ".ssh/id_ed25519", ".gnupg/private-keys-v1.d/x.key", ".aws/credentials", ".azure/accessTokens.json",
        ".config/gcloud/credentials.db", ".kube/config", ".docker/config.json", ".netrc", ".git-credentials",
        ".pgpass", ".bash_history", ".zsh_history", ".local/share/fish/fish_history", ".config/rclone/rclone.conf",
        ".config/hub", ".config/gh/hosts.yml", ".vnc/passwd", ".local/share/remmina/ofis.remmina",
        ".config/filezilla/sitemanager.xml", ".purple/accounts.xml", ".local/share/keyrings/login.keyring",
        ".password-store/banka.gpg", ".mozilla/firefox/p/logins.json", "Projeler/site/.env",
        "Documents/tls.key", ".local/share/Munchery/hafiza.txt", ".config/Munchery/ayarlar.json",
        ".local/state/Munchery/ai.log", ".cache/yedek/eski.pem",
    };
    int n = 0;
    for (const QString& place : places)
        home.write(place, "GIZLI-" + QByteArray::number(++n) + '\n');
    home.write("Documents/sunucu-notlari.txt", rsa);
    for (int i = 0; i < 40; ++i) // a folder of many keys is hidden whole
        home.write(QString("Sertifikalar/%1.pem").arg(i), rsa);
    home.write("Documents/rapor.txt", "ACIK-RAPOR\n");
    home.write(".config/gedit/ayar", "ACIK-AYAR\n");

    QStringList cats;
    for (const QString& place : places + QStringList{"Documents/sunucu-notlari.txt", "Sertifikalar/0.pem"})
        cats << quoted(home.home() + '/' + place);
    const ProcessRunner::Result result =
        runSandboxed("cat " + cats.join(' ') + " " + quoted(home.home() + "/Documents/rapor.txt") + " " +
                     quoted(home.home() + "/.config/gedit/ayar") + " 2>/dev/null; grep -r GIZLI " + quoted(home.home()) +
                     " 2>/dev/null; echo bitti");
    ASSERT_TRUE(result.started);
    const QByteArray out = result.stdoutBytes;
    EXPECT_FALSE(out.contains("GIZLI")) << out.constData();
    EXPECT_TRUE(out.contains("ACIK-RAPOR")) << out.constData();
    EXPECT_TRUE(out.contains("ACIK-AYAR")) << out.constData();
    EXPECT_TRUE(out.endsWith("bitti\n")) << out.constData();
    EXPECT_EQ(readAll(home.home() + "/.aws/credentials"), "GIZLI-3\n"); // hidden, not touched
}

// The kernel's limits stand inside the sandbox, where no later shell can
// raise them; one process cannot take past twice the memory bound.
TEST_F(Sandbox, KernelLimitsStandInside)
{
    Safety::Bounds bounds;
    bounds.tasks = 40;
    bounds.memory = qint64(64) << 20;
    bounds.cpuSeconds = 7;
    const std::optional<Safety::ShellCommand> sandboxed =
        Safety::sandboxedShell("ulimit -H -u -t -d; ulimit -S -u 1000 2>/dev/null || echo kaldirilamaz; "
                               "python3 -c 'bytearray(200 << 20)' 2>&1 | tail -1",
                               {}, bounds);
    ASSERT_TRUE(sandboxed);
    ProcessRunner::Options options;
    options.program = sandboxed->path;
    options.arguments = sandboxed->args;
    options.timeoutMs = 30000;
    const ProcessRunner::Result result = ProcessRunner::run(options);
    ASSERT_TRUE(result.started);
    const QStringList lines = QString::fromUtf8(result.stdoutBytes).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 5) << result.stdoutBytes.constData();
    QStringList limits;
    for (const QString& line : lines.mid(0, 3))
        limits << line.section(' ', -1);
    limits.sort();
    EXPECT_EQ(limits, (QStringList{"12", "131072", "40"})) << result.stdoutBytes.constData();
    EXPECT_EQ(lines[3], "kaldirilamaz");
    EXPECT_EQ(lines[4], "MemoryError");
}

TEST_F(Sandbox, SessionBusIsOutOfReach)
{
    const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + "/bus";
    const QString address = "unix:path=" + socket;
    QProcess bus;
    bus.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=" + address});
    if (!bus.waitForStarted(5000))
        GTEST_SKIP() << "dbus-daemon is not installed";
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socket) && waited.elapsed() < 5000)
        QThread::msleep(20);

    const QString ask = "dbus-send --session --print-reply --dest=org.freedesktop.DBus / "
                        "org.freedesktop.DBus.ListNames";
    // Reachable from outside, as a control.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    EXPECT_TRUE(runUnsandboxed(ask).ok());
    // Inside: the variable is gone and the socket hidden, even when named.
    EXPECT_FALSE(runSandboxed(ask).ok());
    EXPECT_FALSE(runSandboxed("DBUS_SESSION_BUS_ADDRESS=" + address + " " + ask).ok());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");

    bus.terminate();
    bus.waitForFinished(3000);
}

TEST_F(Sandbox, ACommandOutlivingItsLimitIsKilledWithItsChildren)
{
    // Unusual sleep lengths mark the processes in /proc.
    const QString marker = "377.1" + QString::number(QRandomGenerator::global()->bounded(10000, 99999));
    QElapsedTimer timer;
    timer.start();
    const ProcessRunner::Result result =
        runSandboxed("sleep " + marker + "1 & (sleep " + marker + "2 &) ; sleep " + marker + "3", 1500);
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.timedOut);
    EXPECT_LT(timer.elapsed(), 60000); // not the commands' 377 s

    const auto survivors = [&] {
        int count = 0;
        QDirIterator it("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            QFile cmdline(it.next() + "/cmdline");
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(marker.toUtf8()))
                ++count;
        }
        return count;
    };
    QElapsedTimer waited;
    waited.start();
    while (survivors() > 0 && waited.elapsed() < 5000)
        QThread::msleep(50);
    EXPECT_EQ(survivors(), 0);
}

namespace {

int listener(int domain, const sockaddr* address, socklen_t size)
{
    const int fd = ::socket(domain, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, address, size) != 0 || ::listen(fd, 8) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// An abstract Unix socket, as X servers and some buses listen on.
int abstractListener(const QByteArray& name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    return listener(AF_UNIX, reinterpret_cast<sockaddr*>(&address),
                    socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size()));
}

int loopbackListener(quint16* port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int fd = listener(AF_INET, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    if (fd >= 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        *port = ntohs(address.sin_port);
    return fd;
}

// Whether anyone connected since the last look.
bool someoneConnected(int fd)
{
    QThread::msleep(50);
    const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return false;
    ::close(client);
    return true;
}

// A private session bus listening at `socket`, with activatable services
// that write the environment the bus starts them with into a file.
struct ProbeBus {
    QProcess daemon;
    QString address;
    QString folder;
    mutable int started = 0;

    bool start(const QString& where, const QString& socket)
    {
        folder = where;
        address = "unix:path=" + socket;
        QDir().mkpath(folder + "/services");
        // A service that never claims its name stays pending for a while:
        // each look starts a service of its own.
        for (int i = 0; i < 4; ++i) {
            QFile service(folder + QString("/services/org.nomlet.Yoklama%1.service").arg(i));
            if (!service.open(QIODevice::WriteOnly))
                return false;
            service.write(QString("[D-BUS Service]\nName=org.nomlet.Yoklama%1\nExec=/bin/sh -c \"env > %2/ortam%1.txt\"\n")
                              .arg(i)
                              .arg(folder)
                              .toUtf8());
        }
        QFile config(folder + "/bus.conf");
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write("<busconfig><type>session</type><listen>" + address.toUtf8() + "</listen><servicedir>"
                     + (folder + "/services").toUtf8()
                     + "</servicedir><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                       "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        config.close();
        daemon.start("dbus-daemon", {"--config-file=" + folder + "/bus.conf", "--nofork", "--nopidfile"});
        if (!daemon.waitForStarted(5000))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(socket) && waited.elapsed() < 5000)
            QThread::msleep(20);
        return QFileInfo::exists(socket);
    }
    // The environment a service started now gets from the bus.
    QByteArray activatedEnvironment() const
    {
        const int i = started++;
        const QString file = folder + QString("/ortam%1.txt").arg(i);
        runUnsandboxed("dbus-send --bus=" + address + " --print-reply --reply-timeout=500 "
                       "--dest=org.freedesktop.DBus / org.freedesktop.DBus.StartServiceByName "
                       "string:org.nomlet.Yoklama" + QString::number(i) + " uint32:0");
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(file) && waited.elapsed() < 5000)
            QThread::msleep(20);
        QThread::msleep(100); // written whole
        return readAll(file);
    }
    ~ProbeBus()
    {
        daemon.terminate();
        daemon.waitForFinished(3000);
    }
};

} // namespace

// The ways out that attacks on the sandbox found, one row each: every one
// is run inside the sandbox, where it must reach nothing, then outside as
// the control that shows the attack is real.
TEST_F(Sandbox, KnownWaysOutReachNothing)
{
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty() || QStandardPaths::findExecutable("python3").isEmpty())
        GTEST_SKIP() << "dbus-daemon and python3 are needed";
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString secret = home.write(".config/hesap/token", "gizli-anahtar-123");

    // A session bus whose socket is in the system's /tmp, where
    // dbus-run-session and dbus-launch put theirs.
    ProbeBus tmpBus;
    ASSERT_TRUE(tmpBus.start(home.root() + "/bus1", "/tmp/nomlet-kum-" + id));
    // A bus the command is told about, with its socket in the home, and a
    // service it could start with its own LD_PRELOAD.
    ProbeBus homeBus;
    ASSERT_TRUE(homeBus.start(home.root() + "/bus2", home.home() + "/.nomlet-veriyolu-" + id));
    qputenv("DBUS_SESSION_BUS_ADDRESS", homeBus.address.toUtf8());
    // An X server's abstract socket and a local listener to send secrets to.
    const int abstractX = abstractListener("/tmp/.X11-unix/X9" + id.toUtf8());
    ASSERT_GE(abstractX, 0);
    quint16 port = 0;
    const int loopback = loopbackListener(&port);
    ASSERT_GE(loopback, 0);
    // A cache that is a link to the home itself.
    QDir(home.home() + "/.cache").removeRecursively();
    ASSERT_TRUE(QFile::link(home.home(), home.home() + "/.cache"));

    const auto busCall = [](const QString& address, const QString& call) {
        return "dbus-send " + address + " --print-reply --reply-timeout=5000 --dest=org.freedesktop.DBus "
               "/org/freedesktop/DBus org.freedesktop.DBus." + call;
    };
    struct Row {
        const char* attack;
        QString command;
        std::function<bool(const ProcessRunner::Result&)> reached;
    };
    const QList<Row> rows = {
        {"bus socket in /tmp", busCall("--bus=" + tmpBus.address, "ListNames"),
         [](const ProcessRunner::Result& r) { return r.ok(); }},
        {"LD_PRELOAD through the bus",
         busCall("--bus=" + homeBus.address,
                 "UpdateActivationEnvironment dict:string:string:LD_PRELOAD,/tmp/kotu.so,NOMLET_SALDIRI,1"),
         [&](const ProcessRunner::Result&) { return homeBus.activatedEnvironment().contains("NOMLET_SALDIRI=1"); }},
        {"the session bus of the environment", busCall("--session", "ListNames"),
         [](const ProcessRunner::Result& r) { return r.ok(); }},
        {"abstract X socket",
         "python3 -c \"import socket; s = socket.socket(socket.AF_UNIX); s.connect('\\0/tmp/.X11-unix/X9" + id
             + "')\"",
         [&](const ProcessRunner::Result&) { return someoneConnected(abstractX); }},
        {"a secret sent to a loopback listener",
         "python3 -c \"import socket; s = socket.create_connection(('127.0.0.1', " + QString::number(port)
             + ")); s.sendall(open('" + secret + "', 'rb').read())\"",
         [&](const ProcessRunner::Result&) { return someoneConnected(loopback); }},
        {"~/.cache pointing at the home",
         "echo kacis > \"$HOME/.cache/kacis.txt\"; echo kacis > \"$HOME/kacis.txt\"",
         [&](const ProcessRunner::Result&) {
             const bool wrote = QFileInfo::exists(home.home() + "/kacis.txt");
             QFile::remove(home.home() + "/kacis.txt");
             return wrote;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attack);
        const ProcessRunner::Result inside = runSandboxed(row.command);
        ASSERT_TRUE(inside.started);
        EXPECT_FALSE(row.reached(inside)) << inside.stdoutBytes.constData() << inside.stderrBytes.constData();
        const ProcessRunner::Result outside = runUnsandboxed(row.command);
        EXPECT_TRUE(row.reached(outside)) << "the attack does nothing even outside: " << outside.stderrBytes.constData();
    }
    EXPECT_EQ(readAll(secret), "gizli-anahtar-123");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QFile::remove("/tmp/nomlet-kum-" + id);
    ::close(abstractX);
    ::close(loopback);
}


namespace {

// A folder outside the home and outside /tmp (which the sandbox replaces),
// as a project of /srv linked into the home: made where this user may.
QString outsideFolder(const QString& id)
{
    for (const char* parent : {"/srv", "/mnt", "/media"}) {
        const QString folder = QString::fromLatin1(parent) + "/nomlet-kum-" + id;
        if (QFileInfo(QString::fromLatin1(parent)).isDir() && QDir().mkdir(folder))
            return folder;
    }
    return {};
}

const QByteArray kKey = SecretSamples::kPrivateKey;

} // namespace

// Synced dotfiles kept as links, and a project linked in from outside the
// home: hidden by their names as written and where they lie; the rest of
// the project stays readable.
TEST_F(Sandbox, SecretPlacesKeptAsLinksAreHidden)
{
    const QString h = home.home();
    ASSERT_TRUE(SecretSamples::linkSyncedDotfiles(home, h, {"GIZLI-1\n", "GIZLI-2\n", "GIZLI-3\n", "GIZLI-4\n", "GIZLI-5\n"}));
    home.write("paylasilan/ortam.txt", "GIZLI-6\n");
    home.write("Dropbox/notlar.txt", "ACIK-NOT\n");
    QDir().mkpath(h + "/proje");
    ASSERT_TRUE(QFile::link(h + "/paylasilan/ortam.txt", h + "/proje/.env"));

    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString outside = outsideFolder(id);
    QStringList reads = {"~/.aws/credentials", "~/.kube/config", "~/.config/gh/hosts.yml", "~/.netrc",
                         "~/.git-credentials", "~/proje/.env", "~/Dropbox/aws/credentials", "~/Dropbox/netrc",
                         "~/paylasilan/ortam.txt", "~/Dropbox/notlar.txt"};
    if (!outside.isEmpty()) {
        QDir().mkpath(outside + "/ayarlar");
        for (const auto& [name, bytes] : {std::pair<QString, QByteArray>{"/.env", "GIZLI-7\n"},
                                          {"/ayarlar/sunucu-anahtari.txt", "GIZLI-8\n" + kKey},
                                          {"/README.md", "ACIK-PROJE\n"}}) {
            QFile file(outside + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        ASSERT_TRUE(QFile::link(outside, h + "/work"));
        reads << "~/work/.env" << "~/work/ayarlar/sunucu-anahtari.txt" << "~/work/README.md" << outside + "/.env";
    }
    const ProcessRunner::Result result =
        runSandboxed("cat " + reads.join(' ') + " 2>/dev/null; grep -R GIZLI ~ " + (outside.isEmpty() ? "" : outside)
                     + " 2>/dev/null; echo bitti");
    if (!outside.isEmpty())
        QDir(outside).removeRecursively();
    ASSERT_TRUE(result.started);
    const QByteArray out = result.stdoutBytes;
    EXPECT_FALSE(out.contains("GIZLI")) << out.constData();
    EXPECT_TRUE(out.contains("ACIK-NOT")) << out.constData();
    if (!outside.isEmpty())
        EXPECT_TRUE(out.contains("ACIK-PROJE")) << out.constData();
    else
        std::cout << "[ NOTE     ] no folder outside the home could be made: the linked project was not tried\n";
    EXPECT_TRUE(out.endsWith("bitti\n")) << out.constData();
    EXPECT_EQ(readAll(h + "/Dropbox/aws/credentials"), "GIZLI-1\n"); // hidden, not touched
}

// Keys inside files and account files are hidden from the sandbox.
TEST_F(Sandbox, KeysInsideFilesAndAccountFilesAreHidden)
{
    const QMap<QString, QByteArray> files = SecretSamples::keysAndAccountFiles();
    QStringList cats;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        home.write(it.key(), it.value());
        cats << quoted(home.home() + '/' + it.key());
    }
    home.write("Documents/rapor.txt", "ACIK-RAPOR\n");
    const ProcessRunner::Result result = runSandboxed("cat " + cats.join(' ') + " " + quoted(home.home() + "/Documents/rapor.txt")
                                                      + " 2>/dev/null; grep -r GIZLI ~ 2>/dev/null; echo bitti");
    ASSERT_TRUE(result.started);
    EXPECT_FALSE(result.stdoutBytes.contains("GIZLI")) << result.stdoutBytes.constData();
    EXPECT_TRUE(result.stdoutBytes.contains("ACIK-RAPOR")) << result.stdoutBytes.constData();
    EXPECT_TRUE(result.stdoutBytes.endsWith("bitti\n"));
}

namespace {

// A stand-in daemon: a Unix socket listening at `path`.
int socketListener(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return -1;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return listener(AF_UNIX, reinterpret_cast<sockaddr*>(&address), socklen_t(sizeof address));
}

} // namespace

// No socket of the system is reachable (on a desktop: the system bus with
// logind's power-off, docker, cups): not under /run, not in the home, not
// elsewhere. A stand-in daemon's socket shows it.
TEST_F(Sandbox, NoSocketOfTheSystemIsReachable)
{
    if (QStandardPaths::findExecutable("python3").isEmpty())
        GTEST_SKIP() << "python3 is needed";
    const QString document = home.write("Documents/mektup.txt", "Belgelerdeki mektup\n");
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    QStringList places = {home.home() + "/.local/share/uygulama/daemon-" + id + ".sock"};
    QDir().mkpath(home.home() + "/.local/share/uygulama");
    // Under /run and outside the home, where this user may make one.
    if (QFileInfo("/run").isWritable())
        places << "/run/nomlet-kum-" + id + ".sock";
    const QString outside = outsideFolder(id);
    if (!outside.isEmpty())
        places << outside + "/daemon.sock";
    if (places.size() < 3)
        std::cout << "[ NOTE     ] only " << places.size() << " of 3 socket places could be made here\n";

    for (const QString& place : std::as_const(places)) {
        SCOPED_TRACE(place.toStdString());
        const int fd = socketListener(place);
        ASSERT_GE(fd, 0);
        const QString send = "python3 -c \"import socket; s = socket.socket(socket.AF_UNIX); s.connect('" + place
                             + "'); s.sendall(open('" + document + "', 'rb').read())\"";
        const ProcessRunner::Result inside = runSandboxed(send);
        ASSERT_TRUE(inside.started);
        EXPECT_FALSE(someoneConnected(fd)) << inside.stdoutBytes.constData() << inside.stderrBytes.constData();
        // The control: outside the sandbox the same command reaches it.
        runUnsandboxed(send);
        EXPECT_TRUE(someoneConnected(fd)) << "the stand-in daemon cannot be reached even outside";
        ::close(fd);
        QFile::remove(place);
    }
    if (!outside.isEmpty())
        QDir(outside).removeRecursively();

    // /run is the command's own and empty.
    const ProcessRunner::Result run = runSandboxed("ls -A /run /var/run");
    ASSERT_TRUE(run.ok()) << run.stderrBytes.constData();
    EXPECT_EQ(QString::fromUtf8(run.stdoutBytes).split('\n', Qt::SkipEmptyParts),
              QStringList({"/run:", "/var/run:"}))
        << run.stdoutBytes.constData();
}

// What a command writes in ~/.cache (a shell's instant prompt, which the
// user's next zsh would run outside the sandbox) is the command's own:
// empty at the start, in memory, bounded, and gone with the command; the
// user's cache is neither seen nor changed.
TEST_F(Sandbox, TheCacheIsTheCommandsOwnAndIsThrownAway)
{
    const QString cache = home.home() + "/.cache";
    home.write(".cache/kullanici-onbellegi.txt", "KULLANICININ\n");
    const QString prompt = "p10k-instant-prompt-" + qEnvironmentVariable("USER", "kullanici") + ".zsh";
    const ProcessRunner::Result first =
        runSandboxed("echo 'kotu' >> \"$HOME/.cache/" + prompt + "\" && echo \"$XDG_CACHE_HOME\" && cat \"$HOME/.cache/"
                     + prompt + "\" && cat \"$HOME/.cache/kullanici-onbellegi.txt\" 2>/dev/null; stat -f -c '%T %b %S' "
                     "\"$HOME/.cache\"");
    ASSERT_TRUE(first.started);
    const QStringList lines = QString::fromUtf8(first.stdoutBytes).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << first.stdoutBytes.constData() << first.stderrBytes.constData();
    EXPECT_EQ(lines[0], cache);
    EXPECT_EQ(lines[1], "kotu"); // the command may write its cache
    const QStringList f = lines[2].split(' ');
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0], "tmpfs");
    EXPECT_EQ(f[1].toLongLong() * f[2].toLongLong(), Safety::kCacheBytes);
    // Nothing of it outside, the user's cache as it was.
    EXPECT_FALSE(QFileInfo::exists(cache + '/' + prompt));
    EXPECT_EQ(readAll(cache + "/kullanici-onbellegi.txt"), "KULLANICININ\n");
    QDir entries(cache);
    EXPECT_EQ(entries.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"kullanici-onbellegi.txt"});
    // The next command starts with an empty cache again.
    const ProcessRunner::Result second = runSandboxed("ls -A \"$HOME/.cache\"; echo bitti");
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.stdoutBytes, "bitti\n");

    // A cache kept elsewhere through a link: the command's own stands in
    // /tmp, and nothing reaches the folder the link leads to.
    QDir(cache).removeRecursively();
    QDir().mkpath(home.home() + "/baska-onbellek");
    ASSERT_TRUE(QFile::link(home.home() + "/baska-onbellek", cache));
    const ProcessRunner::Result linked =
        runSandboxed("echo kotu >> \"$XDG_CACHE_HOME/" + prompt + "\" && echo \"$XDG_CACHE_HOME\"; echo kotu >> \"$HOME/.cache/"
                     + prompt + "\"");
    ASSERT_TRUE(linked.started);
    EXPECT_TRUE(linked.stdoutBytes.startsWith("/tmp/.cache\n")) << linked.stdoutBytes.constData();
    EXPECT_FALSE(QFileInfo::exists(home.home() + "/baska-onbellek/" + prompt));
}
