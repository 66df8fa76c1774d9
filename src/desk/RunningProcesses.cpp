/*
 * Names the running programs from the process ids that ProcFs finds. names() asks path() for the
 * executable of each and turns to the kernel's short name when that gives nothing.
 */
#include "desk/RunningProcesses.h"

#include "system/ProcFs.h"

#include <QByteArray>

#include <unistd.h>

#include <array>

namespace {

QString baseName(const QString& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace

namespace RunningProcesses {

QString path(int pid)
{
    if (pid < 1)
        return {};
    std::array<char, 4096> buffer{};
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    // readlink() writes no terminating zero, so only n tells where the path ends. A target longer
    // than 4095 bytes comes back cut.
    const ssize_t n = ::readlink(link.constData(), buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return {};
    QString out = QString::fromUtf8(buffer.data(), n);
    // A program replaced on disk while it runs still runs.
    if (out.endsWith(QLatin1String(" (deleted)")))
        out.chop(10);
    return out;
}

QStringList names()
{
    QStringList out;
    const ProcFs proc;
    const std::vector<int> pids = proc.pids();
    for (size_t i = 0; i < pids.size() && i < size_t(kMaxProcesses); ++i) {
        const QString exe = path(pids[i]);
        if (!exe.isEmpty()) {
            out << baseName(exe);
            continue;
        }
        // The file ends in a line break, hence the trim. A process may also end between the
        // listing and this read; an empty result is left out.
        const QByteArray comm = ProcFs::readFile(proc.procRoot() + '/' + QString::number(pids[i]) + "/comm").trimmed();
        if (!comm.isEmpty())
            out << QString::fromUtf8(comm);
    }
    return out;
}

} // namespace RunningProcesses
