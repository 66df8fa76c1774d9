#include "RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

QString reason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Reads from the descriptor's position to its end, at most `maxBytes`;
// EFBIG when there is more, another errno value on a failed read.
int readUpTo(int fd, qint64 maxBytes, QByteArray& out)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        if (out.size() + n > maxBytes)
            return EFBIG;
        out.append(buf, n);
    }
}

} // namespace

Opened open(const QString& path, int flags, Rules rules, mode_t createMode)
{
    Opened out;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    int extra = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (rules.noLinks)
        extra |= O_NOFOLLOW;
    const int fd = name.isEmpty() ? -1 : ::open(name.constData(), flags | extra, createMode);
    if (fd < 0) {
        const int err = name.isEmpty() ? ENOENT : errno;
        out.exists = !name.isEmpty() && ::lstat(name.constData(), &st) == 0;
        if (out.exists) {
            out.error = reason(err);
            // ENXIO: a socket, or a FIFO without a reader; ELOOP: a refused link.
            out.notAFile = err == ENXIO || (rules.noLinks && err == ELOOP) || err == EISDIR;
        }
        return out;
    }
    out.exists = true;
    if (::fstat(fd, &st) != 0) {
        out.error = reason(errno);
        ::close(fd);
        return out;
    }
    const bool regular = S_ISREG(st.st_mode);
    const bool own = !rules.ownPrivate || (st.st_uid == ::getuid() && (st.st_mode & 077) == 0);
    if (!regular || !own) {
        ::close(fd);
        out.notAFile = true;
        out.error = regular ? QStringLiteral("not a private file of this user") : QStringLiteral("not a regular file");
        return out;
    }
    // Regular files never block; later reads and writes behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    out.fd = fd;
    out.size = qint64(st.st_size);
    return out;
}

namespace {

// Opens `path` for reading and reads with `body` (which returns an errno
// value, 0 for success); the file is closed and a failure leaves no bytes.
template <typename Body>
Contents readWith(const QString& path, Rules rules, Body body)
{
    Contents out;
    const Opened file = open(path, O_RDONLY, rules);
    out.exists = file.exists;
    out.notAFile = file.notAFile;
    out.error = file.error;
    if (file.fd < 0)
        return out;
    const int err = body(file, out);
    ::close(file.fd);
    if (err != 0) {
        out.bytes.clear();
        out.error = reason(err);
        return out;
    }
    out.ok = true;
    return out;
}

} // namespace

Contents read(const QString& path, qint64 maxBytes, Rules rules)
{
    return readWith(path, rules, [maxBytes](const Opened& file, Contents& out) {
        if (file.size > maxBytes)
            return EFBIG;
        out.bytes.reserve(qsizetype(file.size));
        return readUpTo(file.fd, maxBytes, out.bytes);
    });
}

Contents tail(const QString& path, qint64 maxBytes, Rules rules)
{
    return readWith(path, rules, [maxBytes](const Opened& file, Contents& out) {
        const qint64 from = file.size > maxBytes ? file.size - maxBytes : 0;
        out.cut = from > 0;
        if (::lseek(file.fd, off_t(from), SEEK_SET) < 0)
            return errno;
        // A file that grows meanwhile gives what was there at the look, and
        // the bound still holds.
        const int err = readUpTo(file.fd, maxBytes, out.bytes);
        return err == EFBIG ? 0 : err;
    });
}

} // namespace RegularFile
