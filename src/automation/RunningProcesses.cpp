/*
 * Lists the running programs by reading /proc. names() walks the numeric directories, asks path()
 * for each executable and keeps its file name, falling back to the kernel's command name when the
 * link gives nothing. The result is a snapshot, and a program with several processes appears
 * several times.
 */
#include "automation/RunningProcesses.h"

#include <QByteArray>
#include <QFile>

#include <dirent.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace {

QString baseName(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text.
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
    // readlink adds no terminator, so the text is built from the returned length n.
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
    DIR* dir = ::opendir("/proc");
    if (!dir)
        return out;
    int seen = 0;
    while (dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Keeps wholly numeric names: "self" parses to 0 and is skipped, while "1234" is read to
        // its end.
        if (pid < 1 || *end != '\0')
            continue;
        if (++seen > kMaxProcesses)
            break;
        const QString exe = path(int(pid));
        if (!exe.isEmpty()) {
            out << baseName(exe);
            continue;
        }
        // For an ordinary process comm holds at most 15 bytes, so a longer name arrives cut.
        QFile comm("/proc/" + QString::number(pid) + "/comm");
        if (comm.open(QIODevice::ReadOnly)) {
            const QByteArray name = comm.readAll().trimmed();
            if (!name.isEmpty())
                out << QString::fromUtf8(name);
        }
    }
    ::closedir(dir);
    return out;
}

} // namespace RunningProcesses
