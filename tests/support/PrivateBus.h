#pragma once

#include "support/TestPrograms.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>

// A D-Bus session bus of the test's own, so that stand-ins for desktop
// services never meet those of a test running beside it.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool valid() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    // This process's connection to it.
    QDBusConnection connection() const;
    // Starts a program whose session bus is this one; it is ended with the
    // bus. Waits for its first line of output (a ready word) when asked.
    QProcess* start(const QString& program, const QStringList& arguments, bool waitForLine = true);

private:
    QProcess m_daemon;
    QString m_address;
    QString m_name;
    TestPrograms m_programs;
};
