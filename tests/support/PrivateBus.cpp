/*
 * Runs a dbus-daemon and starts programs whose environment points at it. The constructor reads the
 * address the daemon prints; without output within ten seconds, address and name stay empty. The
 * destructor ends the programs before it disconnects and stops the daemon.
 */
#include "support/PrivateBus.h"

#include <QProcessEnvironment>
#include <QUuid>

PrivateBus::PrivateBus()
{
    m_daemon.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    if (!m_daemon.waitForReadyRead(10000))
        return;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    m_name = "private-bus-" + QUuid::createUuid().toString(QUuid::Id128);
}

PrivateBus::~PrivateBus()
{
    m_programs.endAll();
    if (!m_name.isEmpty())
        QDBusConnection::disconnectFromBus(m_name);
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(3000))
        m_daemon.kill();
    m_daemon.waitForFinished(3000);
}

QDBusConnection PrivateBus::connection() const
{
    // Qt returns the open connection when the name is already in use, so repeated calls share one.
    return QDBusConnection::connectToBus(m_address, m_name);
}

QProcess* PrivateBus::start(const QString& program, const QStringList& arguments, bool waitForLine)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
    QProcess* p = m_programs.start(program, arguments, env);
    if (waitForLine && p->waitForReadyRead(10000))
        p->readLine();
    return p;
}
