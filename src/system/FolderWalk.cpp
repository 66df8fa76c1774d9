/*
 * Sums the disk space of the regular files in a folder tree and hands each one to a callback,
 * working on open folder descriptors. The entry point opens and checks the root, then passes its
 * descriptor to a recursive step that first goes through a folder's entries and afterwards
 * descends into its subfolders. One path buffer serves all levels, so each level must cut it back
 * to its own length before going on. The total, the entry count and the stop flag are shared too,
 * which lets a cancellation deep in the tree end every level above it.
 */
#include "system/FolderWalk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

double seconds(const struct timespec& t)
{
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Walk {
    dev_t device;
    const std::function<bool()>& isCancelled;
    const FolderWalk::Visit& visit;
    FolderWalk::Inodes* inodes;
    QStringList* unreadable;
    qint64 total = 0;
    qint64 entries = 0;
    bool stopped = false;

    void noteUnreadable(const QByteArray& path)
    {
        if (unreadable)
            unreadable->append(QFile::decodeName(path));
    }

    // Takes ownership of `dirfd`.
    void folder(int dirfd, QByteArray& path)
    {
        // On success the stream owns the descriptor and closedir closes it; on failure it is still
        // ours to close. The descriptor stays usable for fstatat and openat until then.
        DIR* dir = ::fdopendir(dirfd);
        if (!dir) {
            ::close(dirfd);
            noteUnreadable(path);
            return;
        }
        // Only names are kept while listing. Descending afterwards means that a listing is
        // finished before the next begins, though each ancestor folder stays open until its
        // subfolders are done.
        std::vector<QByteArray> subfolders;
        const int pathLength = path.size();
        while (!stopped) {
            // readdir returns null both at the end and on an error. Only errno tells them apart,
            // so it must be cleared before every call.
            errno = 0;
            const dirent* d = ::readdir(dir);
            if (!d) {
                if (errno != 0)
                    noteUnreadable(path);
                break;
            }
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            // Counts entries of every kind across the whole walk, so many small folders still
            // reach the check. The entry at which the walk stops is not added to the total.
            if (++entries % FolderWalk::kCancelInterval == 0 && isCancelled && isCancelled()) {
                stopped = true;
                break;
            }
            struct stat st;
            if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // vanished meanwhile, or unreadable: passed over
            if (S_ISDIR(st.st_mode)) {
                // A mount point reports another device than the root, so it is left out here.
                if (st.st_dev == device)
                    subfolders.emplace_back(name);
                continue;
            }
            if (!S_ISREG(st.st_mode))
                continue; // links, FIFOs, sockets, devices
            // Only files with several names enter the set, which keeps it small. A failed insert
            // means that this inode was already counted under another name.
            if (st.st_nlink > 1 && inodes && !inodes->insert({st.st_dev, st.st_ino}).second)
                continue;
            // st_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks
            // are 4096 bytes. A sparse file can thus be far smaller here than its st_size.
            const qint64 allocated = qint64(st.st_blocks) * 512;
            total += allocated;
            if (visit) {
                // The visitor receives a reference to the shared buffer, which is cut back right
                // after the call; it must copy the path to keep it.
                path.append('/').append(name);
                visit(WalkEntry{path, allocated, qint64(st.st_size), seconds(st.st_ctim), seconds(st.st_mtim)});
                path.truncate(pathLength);
            }
        }
        for (const QByteArray& name : subfolders) {
            if (stopped)
                break;
            path.append('/').append(name);
            // The name may have changed hands since it was listed. O_NOFOLLOW and O_DIRECTORY make
            // the open fail then, instead of leading the walk out of the tree.
            const int fd = ::openat(dirfd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                // Gone meanwhile, or replaced by a link or a file: nothing unread.
                if (errno != ENOENT && errno != ELOOP && errno != ENOTDIR)
                    noteUnreadable(path);
            } else {
                folder(fd, path);
            }
            path.truncate(pathLength);
        }
        ::closedir(dir);
    }
};

} // namespace

std::optional<qint64> FolderWalk::run(const QByteArray& root, const std::function<bool()>& isCancelled,
                                      const Visit& visit, Inodes* inodes, QStringList* unreadable)
{
    // The root itself may be a link (a user folder kept elsewhere).
    const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    // Listing needs read, looking at the entries needs search permission.
    if (::faccessat(fd, ".", R_OK | X_OK, 0) != 0) {
        ::close(fd);
        return std::nullopt;
    }

    // Without a set from the caller, hard links are recognised within this one walk only.
    FolderWalk::Inodes own;
    Walk walk{st.st_dev, isCancelled, visit, inodes ? inodes : &own, unreadable};
    QByteArray path = root;
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    walk.folder(fd, path);
    return walk.total;
}
