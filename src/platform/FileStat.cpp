/*
 * Makes one statx call on a path and maps the kernel's type bits, sizes and timestamps to Qt
 * types; an empty path or a failed call gives nothing.
 */
#include "platform/FileStat.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Nanoseconds count forward even before 1970: -1 s and 500000000 ns give -1000 + 500 = -500 ms.
QDateTime timeOf(const struct statx_timestamp& t)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000, Qt::UTC);
}

} // namespace

std::optional<FileStat> FileStat::of(const QString& path)
{
    struct statx st{};
    const unsigned mask = STATX_TYPE | STATX_SIZE | STATX_BLOCKS | STATX_BTIME | STATX_CTIME | STATX_MTIME | STATX_ATIME;
    if (path.isEmpty()
        || ::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, mask, &st) != 0)
        return std::nullopt;
    FileStat out;
    if (S_ISREG(st.stx_mode))
        out.type = Type::File;
    else if (S_ISDIR(st.stx_mode))
        out.type = Type::Folder;
    else if (S_ISLNK(st.stx_mode))
        out.type = Type::Link;
    out.size = qint64(st.stx_size);
    // The kernel counts 512-byte units here whatever the file system's block size: 8 blocks are
    // 4096 bytes.
    if (st.stx_mask & STATX_BLOCKS)
        out.allocated = qint64(st.stx_blocks) * 512;
    if (st.stx_mask & STATX_BTIME)
        out.born = timeOf(st.stx_btime);
    out.changed = timeOf(st.stx_ctime);
    out.modified = timeOf(st.stx_mtime);
    out.accessed = timeOf(st.stx_atime);
    return out;
}
