/*
 * Wraps a command in systemd-run so that it runs in a scope with limits, once a trial run has
 * shown that this works. Without a working tool the command stays unchanged.
 */
#include "platform/UserScope.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>

namespace UserScope {

QString tool()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString found = QStandardPaths::findExecutable(QStringLiteral("systemd-run"));
    if (runtime.isEmpty() || found.isEmpty() || !QFileInfo::exists(runtime + "/systemd/private"))
        return {};
    static QMutex lock;
    static QHash<QString, bool> works;
    const QString key = runtime + '\n' + found;
    // Held during the probe, so that callers arriving together wait for one result, up to 5
    // seconds, instead of each probing. Failures are remembered too.
    QMutexLocker locked(&lock);
    if (!works.contains(key)) {
        ProcessRunner::Options probe;
        probe.program = found;
        probe.arguments = arguments({"MemoryMax=64M"}) + QStringList{"true"};
        probe.timeoutMs = 5000;
        works.insert(key, ProcessRunner::run(probe).ok());
    }
    return works.value(key) ? found : QString();
}

QStringList arguments(const QStringList& properties)
{
    QStringList list{"--user", "--scope", "--quiet", "--collect"};
    for (const QString& property : properties)
        list << "-p" << property;
    return list << "--";
}

ProcessRunner::Options wrap(ProcessRunner::Options options, const QStringList& properties)
{
    const QString systemdRun = tool();
    if (systemdRun.isEmpty())
        return options;
    // Program "tool" with argument "a" becomes: --user --scope --quiet --collect -p MemoryMax=64M
    // -- tool a. This must come before `program` is overwritten.
    options.arguments = arguments(properties) + QStringList{options.program} + options.arguments;
    options.program = systemdRun;
    return options;
}

} // namespace UserScope
