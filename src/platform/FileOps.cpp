#include "FileOps.h"

#include "FdWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace FileOps {

namespace {

QString reason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

Result<void> failErrno(int err)
{
    return Failure{reason(err)};
}

int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
#ifdef RENAME_NOREPLACE
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
#else
    return int(::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 1u));
#endif
}

ssize_t readFull(int fd, char* buf, size_t size)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buf + got, size - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    return ssize_t(got);
}

// A folder is opened following links: a caller may name it through a held
// handle (/proc/self/fd/N), and syncing a folder changes nothing in it.
bool fsyncPath(const QByteArray& path, int flags)
{
    const int fd = ::open(path.constData(), flags | O_RDONLY | O_CLOEXEC | ((flags & O_DIRECTORY) ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The files the processes this user may look at hold open for writing, by
// device and inode, read from /proc/*/fdinfo.
std::set<std::pair<dev_t, ino_t>> filesOpenForWriting()
{
    std::set<std::pair<dev_t, ino_t>> found;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* process = ::readdir(proc)) {
        if (process->d_name[0] < '1' || process->d_name[0] > '9')
            continue;
        const QByteArray base = QByteArray("/proc/") + process->d_name;
        DIR* fds = ::opendir((base + "/fd").constData());
        if (!fds)
            continue; // another user's, or gone
        while (const dirent* entry = ::readdir(fds)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
                continue;
            struct stat st;
            if (::stat((base + "/fd/" + entry->d_name).constData(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            QFile info(QFile::decodeName(base + "/fdinfo/" + entry->d_name));
            if (!info.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& line : info.readAll().split('\n')) {
                if (!line.startsWith("flags:"))
                    continue;
                bool ok = false;
                const int flags = line.mid(6).trimmed().toInt(&ok, 8);
                if (ok && (flags & O_ACCMODE) != O_RDONLY)
                    found.insert({st.st_dev, st.st_ino});
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(proc);
    return found;
}

// A copy across file systems. Every node it made is listed, so that a
// failure removes exactly that and nothing the user already had.
class TreeCopy {
public:
    bool copy(const QByteArray& from, const QByteArray& to)
    {
        return copyNode(from, to);
    }

    void rollback()
    {
        for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) {
            if (it->isDir)
                ::rmdir(it->to.constData());
            else
                ::unlink(it->to.constData());
        }
        m_nodes.clear();
    }

    // True while every file copied is still as it was when its copy began:
    // a file still being written would lose what lands after the check.
    bool sourceUnchanged() const
    {
        for (const Node& node : m_nodes) {
            if (!node.isDir && !sameAsCopied(node))
                return false;
        }
        return true;
    }

    // True when a process holds a copied file open for writing. A writer
    // that paused for longer than the copy took leaves size and time as they
    // were, and what it writes later would go into an unlinked original.
    bool sourceBeingWritten()
    {
        for (const Node& node : m_nodes) {
            if (!node.isDir && openForWriting(node))
                return true;
        }
        return false;
    }

    // Children before their folders: the list holds each folder before its content.
    bool removeSource()
    {
        for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it) {
            if (!it->isDir && (!sameAsCopied(*it) || openForWriting(*it))) {
                m_error = QStringLiteral("%1: %2").arg(QFile::decodeName(it->from), QLatin1String(kChangedWhileCopied));
                return false;
            }
            const int rc = it->isDir ? ::rmdir(it->from.constData()) : ::unlink(it->from.constData());
            if (rc != 0) {
                m_error = QStringLiteral("%1: %2").arg(QFile::decodeName(it->from), reason(errno));
                return false;
            }
        }
        return true;
    }

    QString error() const { return m_error; }

private:
    struct Node {
        QByteArray from;
        QByteArray to;
        bool isDir;
        struct stat before = {};
    };

    // A read lease is refused while anyone has the file open for writing;
    // only the file's owner may take one, and not every file system grants
    // them: then the open files of the processes are looked at instead.
    bool openForWriting(const Node& node)
    {
        if (S_ISLNK(node.before.st_mode))
            return false;
        const int fd = ::open(node.from.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st;
            const bool same = ::fstat(fd, &st) == 0 && st.st_ino == node.before.st_ino && st.st_dev == node.before.st_dev;
            // A writer opening the file while the lease is held would have it
            // broken with SIGIO, which ends a process; SIGURG is ignored.
            const bool leased = same && ::fcntl(fd, F_SETSIG, SIGURG) == 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
            const int err = errno;
            if (leased)
                ::fcntl(fd, F_SETLEASE, F_UNLCK);
            ::close(fd);
            if (!same || leased)
                return !same;
            if (err == EAGAIN)
                return true;
        }
        if (!m_writers)
            m_writers = filesOpenForWriting();
        return m_writers->count({node.before.st_dev, node.before.st_ino}) > 0;
    }

    static bool sameAsCopied(const Node& node)
    {
        struct stat now;
        const struct stat& was = node.before;
        return ::lstat(node.from.constData(), &now) == 0 && now.st_ino == was.st_ino && now.st_dev == was.st_dev
               && now.st_size == was.st_size && now.st_mtim.tv_sec == was.st_mtim.tv_sec
               && now.st_mtim.tv_nsec == was.st_mtim.tv_nsec;
    }

    bool failed(int err)
    {
        m_error = reason(err);
        return false;
    }

    bool copyNode(const QByteArray& from, const QByteArray& to)
    {
        struct stat st;
        if (::lstat(from.constData(), &st) != 0)
            return failed(errno);
        if (S_ISLNK(st.st_mode))
            return copyLink(from, to, st);
        if (S_ISREG(st.st_mode))
            return copyFile(from, to, st);
        if (S_ISDIR(st.st_mode))
            return copyDir(from, to, st);
        m_error = QStringLiteral("%1: %2").arg(QFile::decodeName(from), reason(ENOTSUP));
        return false;
    }

    bool copyLink(const QByteArray& from, const QByteArray& to, const struct stat& st)
    {
        QByteArray target(qMax<qint64>(st.st_size, 255) + 1, Qt::Uninitialized);
        const ssize_t n = ::readlink(from.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return failed(errno);
        if (n >= target.size())
            return failed(ENAMETOOLONG); // the link grew while we read it
        target.truncate(n);
        if (::symlink(target.constData(), to.constData()) != 0)
            return failed(errno);
        m_nodes.push_back({from, to, false, st});

        QByteArray check(target.size() + 1, Qt::Uninitialized);
        const ssize_t m = ::readlink(to.constData(), check.data(), size_t(check.size()));
        if (m != n || std::memcmp(check.constData(), target.constData(), size_t(n)) != 0)
            return failed(EIO);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, to.constData(), times, AT_SYMLINK_NOFOLLOW); // not every FS keeps link times
        return true;
    }

    bool copyFile(const QByteArray& from, const QByteArray& to, const struct stat& st)
    {
        const int in = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (in < 0)
            return failed(errno);
        struct stat opened;
        if (::fstat(in, &opened) != 0 || opened.st_ino != st.st_ino || opened.st_dev != st.st_dev) {
            ::close(in);
            return failed(EAGAIN); // replaced between the look and the open
        }
        const int out = ::open(to.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0) {
            const int err = errno;
            ::close(in);
            return failed(err);
        }
        m_nodes.push_back({from, to, false, opened});

        bool ok = true;
        int err = 0;
        std::vector<char> buf(1 << 20);
        for (;;) {
            const ssize_t n = readFull(in, buf.data(), buf.size());
            if (n < 0) {
                ok = false;
                err = errno;
                break;
            }
            if (n == 0)
                break;
            if (!writeAll(out, buf.data(), size_t(n))) {
                ok = false;
                err = errno;
                break;
            }
        }
        if (ok && ::fsync(out) != 0) {
            ok = false;
            err = errno;
        }
        if (ok && !sameBytes(in, out)) {
            // Most often the original is still being written.
            m_error = sameAsCopied(m_nodes.back())
                          ? QStringLiteral("%1: the copy differs from the original").arg(QFile::decodeName(to))
                          : QString::fromLatin1(kChangedWhileCopied);
            ::close(in);
            ::close(out);
            return false;
        }
        // Mode and times last: reading the copy back may touch its access time.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (ok && (::fchmod(out, st.st_mode & 07777) != 0 || ::futimens(out, times) != 0 || ::fsync(out) != 0)) {
            ok = false;
            err = errno;
        }
        ::close(in);
        if (::close(out) != 0 && ok) {
            ok = false;
            err = errno;
        }
        return ok ? true : failed(err);
    }

    bool sameBytes(int a, int b)
    {
        if (::lseek(a, 0, SEEK_SET) != 0 || ::lseek(b, 0, SEEK_SET) != 0)
            return false;
        std::vector<char> x(1 << 20), y(1 << 20);
        for (;;) {
            const ssize_t n = readFull(a, x.data(), x.size());
            const ssize_t m = readFull(b, y.data(), y.size());
            if (n < 0 || m < 0 || n != m)
                return false;
            if (n == 0)
                return true;
            if (std::memcmp(x.data(), y.data(), size_t(n)) != 0)
                return false;
        }
    }

    bool copyDir(const QByteArray& from, const QByteArray& to, const struct stat& st)
    {
        // The source is removed afterwards: make sure that will be possible
        // before copying anything.
        if (::access(from.constData(), W_OK | X_OK) != 0)
            return failed(errno);
        if (::mkdir(to.constData(), 0700) != 0)
            return failed(errno);
        m_nodes.push_back({from, to, true});

        DIR* dir = ::opendir(from.constData());
        if (!dir)
            return failed(errno);
        std::vector<QByteArray> names;
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
            errno = 0;
        }
        const int readErr = errno;
        ::closedir(dir);
        if (readErr)
            return failed(readErr);

        for (const QByteArray& name : names) {
            if (!copyNode(from + '/' + name, to + '/' + name))
                return false;
        }
        // Times after the content: adding entries changes a folder's mtime.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (::chmod(to.constData(), st.st_mode & 07777) != 0
            || ::utimensat(AT_FDCWD, to.constData(), times, AT_SYMLINK_NOFOLLOW) != 0
            || !fsyncPath(to, O_DIRECTORY))
            return failed(errno);
        return true;
    }

    std::vector<Node> m_nodes;
    QString m_error;
    std::optional<std::set<std::pair<dev_t, ino_t>>> m_writers;
};

bool isInside(const QByteArray& path, const QByteArray& folder)
{
    char* p = ::realpath(path.constData(), nullptr);
    char* f = ::realpath(folder.constData(), nullptr);
    bool inside = false;
    if (p && f) {
        const QByteArray a(p), b(f);
        inside = a == b || a.startsWith(b + '/');
    }
    ::free(p);
    ::free(f);
    return inside;
}

} // namespace

Result<void> moveNoReplace(const QString& from, const QString& to)
{
    if (from.isEmpty() || to.isEmpty())
        return failErrno(ENOENT);
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    struct stat st;
    if (::lstat(src.constData(), &st) != 0)
        return failErrno(errno);
    if (::lstat(dst.constData(), &st) == 0)
        return failErrno(EEXIST);

    if (renameNoReplace(src, dst) == 0)
        return {};
    if (errno != EXDEV)
        return failErrno(errno);

    const QByteArray dstParent = QFile::encodeName(QFileInfo(to).absolutePath());
    if (isInside(dstParent, src))
        return failErrno(EINVAL);
    const QByteArray srcParent = QFile::encodeName(QFileInfo(from).absolutePath());
    if (::access(srcParent.constData(), W_OK | X_OK) != 0)
        return failErrno(errno);

    // The copy takes a partial-copy name until it is complete and checked,
    // so that a crash never leaves half a file under the item's own name.
    const QString folder = QFileInfo(to).absolutePath();
    QByteArray partial;
    for (int tries = 0; tries < 16 && partial.isEmpty(); ++tries) {
        const QByteArray candidate = QFile::encodeName(
            folder + '/' + QLatin1String(kPartialPrefix)
            + QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0'));
        if (::lstat(candidate.constData(), &st) != 0 && errno == ENOENT)
            partial = candidate;
    }
    if (partial.isEmpty())
        return failErrno(EEXIST);

    TreeCopy copy;
    if (!copy.copy(src, partial) || !fsyncPath(dstParent, O_DIRECTORY)) {
        const QString text = copy.error().isEmpty() ? reason(errno) : copy.error();
        copy.rollback();
        return Failure{text};
    }
    if (!copy.sourceUnchanged() || copy.sourceBeingWritten()) {
        copy.rollback();
        return Failure{QString::fromLatin1(kChangedWhileCopied)};
    }
    if (renameNoReplace(partial, dst) != 0) {
        const int err = errno;
        copy.rollback();
        return failErrno(err);
    }
    fsyncPath(dstParent, O_DIRECTORY);
    if (!copy.removeSource()) {
        // The copy is complete and verified, part of the source may be gone:
        // keep both rather than lose anything.
        return Failure{QStringLiteral("copied to %1, but the original could not be removed: %2")
                           .arg(to, copy.error())};
    }
    fsyncPath(srcParent, O_DIRECTORY);
    return {};
}

bool isPartialCopy(const QString& name)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9a-f]{8}$"));
    const QLatin1String prefix(kPartialPrefix);
    return name.startsWith(prefix) && digits.match(name.mid(prefix.size())).hasMatch();
}

Result<void> createExclusive(const QString& path, const QByteArray& bytes, int mode)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return failErrno(ENOENT);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return failErrno(errno);
    const bool ok = writeAll(fd, bytes.constData(), size_t(bytes.size())) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (err) {
        ::unlink(name.constData()); // ours: made by the open above
        return failErrno(err);
    }
    return {};
}

bool exists(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace FileOps
