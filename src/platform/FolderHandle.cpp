/*
 * Walks an absolute path from the root with one openat per name, holding just the folder reached
 * so far, then works relative to that descriptor. Writing, moving and opening for reading take a
 * single name: an empty one or one with a slash gets EINVAL, since a slash would make the kernel
 * walk further folders unchecked. Failures carry the system's text for an errno value. The object
 * owns its descriptor, and a move leaves -1 behind, which the destructor skips.
 */
#include "FolderHandle.h"

#include "FdWrite.h"
#include "FileOps.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <utility>

namespace {

QString reason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

Failure failed(int err)
{
    return Failure{reason(err)};
}

// O_PATH: a folder the user may pass through but not list is still reached.
int openStep(int at, const QByteArray& name)
{
    return ::openat(at, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool isLink(int at, const QByteArray& name)
{
    struct stat st;
    return ::fstatat(at, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

Result<FolderHandle> FolderHandle::open(const QString& path, bool create, QString* made)
{
    if (made)
        made->clear();
    if (!path.startsWith('/'))
        return failed(EINVAL);
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    // From here the descriptor has an owner, so every early return below closes it.
    FolderHandle held(fd);
    QString walked;
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
        // Going up would leave the chain of folders already checked, so dot names are refused, not
        // resolved.
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return failed(EINVAL);
        const QByteArray name = QFile::encodeName(part);
        walked += '/' + part;
        int next = openStep(held.m_fd, name);
        if (next < 0 && errno == ENOENT && create) {
            // EEXIST means another process made the name since the failed open; the second open
            // still refuses it if it is a link or a plain file.
            if (::mkdirat(held.m_fd, name.constData(), 0777) != 0 && errno != EEXIST)
                return failed(errno);
            // Keeps the topmost folder: asked for /a/b/c with only /a there, this stays "/a/b"
            // when c is made.
            if (made && made->isEmpty())
                *made = walked;
            next = openStep(held.m_fd, name);
        }
        if (next < 0) {
            // O_NOFOLLOW with O_PATH opens a link itself, which O_DIRECTORY refuses.
            const int err = errno == ENOTDIR && isLink(held.m_fd, name) ? ELOOP : errno;
            return failed(err);
        }
        // Closes the parent only after the child is open, so a deep path never holds more than two
        // descriptors.
        held = FolderHandle(next);
    }
    return held;
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept
{
    // Without this test a self-move would close the descriptor and then keep its stale number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FolderHandle::~FolderHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString FolderHandle::path() const
{
    char buffer[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_fd);
    // readlink cuts a long result silently and adds no terminator, so a completely filled buffer
    // counts as failure and gives an empty path.
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    return n > 0 && size_t(n) < sizeof buffer ? QFile::decodeName(QByteArray(buffer, int(n))) : QString();
}

QString FolderHandle::through(const QString& name) const
{
    return QStringLiteral("/proc/self/fd/") + QString::number(m_fd) + '/' + name;
}

Result<void> FolderHandle::move(const FolderHandle& from, const QString& name, const FolderHandle& to,
                                const QString& toName)
{
    const QByteArray a = QFile::encodeName(name);
    const QByteArray b = QFile::encodeName(toName);
    if (a.isEmpty() || b.isEmpty() || a.contains('/') || b.contains('/'))
        return failed(EINVAL);
#ifdef RENAME_NOREPLACE
    const int rc = ::renameat2(from.m_fd, a.constData(), to.m_fd, b.constData(), RENAME_NOREPLACE);
#else
    // The headers lack the flag's name in this branch, so its value 1 goes straight to the system
    // call.
    const int rc = int(::syscall(SYS_renameat2, from.m_fd, a.constData(), to.m_fd, b.constData(), 1u));
#endif
    if (rc == 0)
        return {};
    // A rename cannot cross file systems; only that error leads to the copy, any other is final.
    if (errno != EXDEV)
        return failed(errno);
    return FileOps::moveNoReplace(from.through(name), to.through(toName));
}

Result<void> FolderHandle::write(const QString& name, const QByteArray& bytes, bool replace) const
{
    const QByteArray target = QFile::encodeName(name);
    if (target.isEmpty() || target.contains('/'))
        return failed(EINVAL);
    mode_t mode = 0644;
    struct stat st;
    if (::fstatat(m_fd, target.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // An early answer that saves writing the data; a name that appears after this look is
        // caught by the no-replace rename below.
        if (!replace)
            return failed(EEXIST);
        if (S_ISDIR(st.st_mode))
            return failed(EISDIR);
        // Permission bits carry over from a regular file only; a link's own mode says nothing
        // useful, so 0644 stays.
        if (S_ISREG(st.st_mode))
            mode = st.st_mode & 07777;
    }

    QByteArray temp;
    int fd = -1;
    for (int tries = 0; tries < 16 && fd < 0; ++tries) {
        // The cut keeps the name short: at most 1 + 200 + 1 + 7 = 209 bytes, as 32 bits take up to
        // 7 digits in base 36.
        temp = '.' + target.left(200) + '.'
               + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // Mode 0600 keeps other users out until the content is complete and fchmod sets the final
        // mode.
        fd = ::openat(m_fd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return failed(errno);
    }
    if (fd < 0)
        return failed(EEXIST);
    int err = 0;
    // Synced before the rename, so that after a crash the name does not point at data that never
    // reached the disk.
    if (!writeAll(fd, bytes.constData(), size_t(bytes.size())) || ::fsync(fd) != 0 || ::fchmod(fd, mode) != 0)
        err = errno;
    // Closes in every case, but an earlier error is kept as the reason.
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0) {
#ifdef RENAME_NOREPLACE
        const int rc = replace ? ::renameat(m_fd, temp.constData(), m_fd, target.constData())
                               : ::renameat2(m_fd, temp.constData(), m_fd, target.constData(), RENAME_NOREPLACE);
#else
        const int rc = replace ? ::renameat(m_fd, temp.constData(), m_fd, target.constData())
                               : int(::syscall(SYS_renameat2, m_fd, temp.constData(), m_fd, target.constData(), 1u));
#endif
        if (rc != 0)
            err = errno;
    }
    if (err != 0) {
        ::unlinkat(m_fd, temp.constData(), 0); // ours: made exclusively above
        return failed(err);
    }
    return {};
}

int FolderHandle::openForReading(const QString& name) const
{
    const QByteArray file = QFile::encodeName(name);
    if (file.isEmpty() || file.contains('/')) {
        errno = EINVAL;
        return -1;
    }
    return ::openat(m_fd, file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
}
