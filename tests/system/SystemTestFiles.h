#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

// Small file makers shared by the tests of this folder.
namespace testfiles {

inline QByteArray randomBytes(qint64 size, quint32 seed)
{
    QByteArray bytes(int(size), Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (qint64 i = 0; i < size; ++i)
        bytes[int(i)] = char(gen.generate() & 0xff);
    return bytes;
}

inline QString write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        return {};
    return path;
}

// A sparse file of `size` bytes whose first bytes are `head`.
inline QString sparse(const QString& path, qint64 size, const QByteArray& head)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return {};
    const bool ok = ::write(fd, head.constData(), size_t(head.size())) == head.size() && ::ftruncate(fd, size) == 0;
    ::close(fd);
    return ok ? path : QString();
}

// A file with `size` bytes really allocated (but not written): cheap, and
// counted by its allocated size as any other.
inline QString allocated(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return {};
    const bool ok = ::posix_fallocate(fd, 0, off_t(size)) == 0;
    ::close(fd);
    return ok ? path : QString();
}

inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}

} // namespace testfiles
