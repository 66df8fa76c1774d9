#include "Workspace.h"

#include "base/Lang.h"
#include "platform/UserScope.h"
#include "privacy/Safety.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <algorithm>
#include <atomic>

#include <unistd.h>

// The converters' programs, apart from the work folder itself: a conversion
// done in process (a merge) does not bring the sandbox and its rules along.

namespace {

std::atomic<int> timeCap{0};

} // namespace

ProcessRunner::Result Workspace::run(ProcessRunner::Options options, const QString& workDir, const QString& seen)
{
    options.maxResident = maxResident();
    if (const int cap = timeCap.load(); cap > 0)
        options.timeoutMs = std::min(options.timeoutMs, cap);
    if (workDir.isEmpty())
        return ProcessRunner::run(inScope(options));

    // soffice and gs leave files in the temporary folder, killed or not:
    // theirs is ours, and goes with the run.
    const QString tmp = workDir + "/tmp";
    QDir().mkpath(tmp);
    QFile::setPermissions(tmp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStringList env;
    for (const QString& entry : options.environment.value_or(QProcessEnvironment::systemEnvironment().toStringList())) {
        if (!entry.startsWith("TMPDIR=") && !entry.startsWith("TMP=") && !entry.startsWith("TEMP="))
            env << entry;
    }
    env << "TMPDIR=" + tmp << "TMP=" + tmp << "TEMP=" + tmp;
    options.environment = env;
    if (!seen.isEmpty() && Safety::sandboxAvailable()) {
        // No --new-session: the program stays in the group that a time-out
        // and the death of Nomlet end.
        options.arguments = QStringList{"--dev-bind", "/", "/", "--bind", tmp, "/tmp", "--bind", seen, seen,
                                        "--die-with-parent", "--", options.program}
                            + options.arguments;
        options.program = Safety::sandboxTool();
    }
    const ProcessRunner::Result result = ProcessRunner::run(inScope(options));
    QDir(tmp).removeRecursively();
    return result;
}

QString Workspace::scopeTool()
{
    return UserScope::tool();
}

ProcessRunner::Options Workspace::inScope(ProcessRunner::Options options)
{
    if (options.maxResident <= 0)
        return options;
    // The kernel bounds the memory of all of it, whatever leaves the session.
    const QString bound = QString::number(options.maxResident);
    return UserScope::wrap(options, {"MemoryMax=" + bound, "MemorySwapMax=0"});
}

qint64 Workspace::maxResident()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return kMaxResident;
    return std::min(kMaxResident, qint64(pages) * pageSize / 2);
}

QString Workspace::tookTooLong()
{
    return L("Dönüştürme çok uzun sürdü.", "The conversion took too long.");
}

void Workspace::capTime(int ms)
{
    timeCap.store(std::max(0, ms));
}
