#include "system/DuplicateFinder.h"

#include "system/Digest.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Candidate {
    QByteArray path;
    struct stat seen; // as the size pass saw it
};

bool sameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Still the same regular file, with the same length and contents date.
bool unchanged(const struct stat& now, const struct stat& seen)
{
    return S_ISREG(now.st_mode) && now.st_dev == seen.st_dev && now.st_ino == seen.st_ino
        && now.st_size == seen.st_size && sameTime(now.st_mtim, seen.st_mtim);
}

// Opens for reading without following a link and without waiting on a FIFO
// or a device; -1 unless it is a regular file (and, when `seen` is given,
// still the one seen then). `now` receives its status.
int openRegular(const char* path, const struct stat* seen, struct stat* now, DuplicateFinder::Stats* stats)
{
    if (stats && stats->beforeOpen)
        stats->beforeOpen(QByteArray(path));
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (seen && !unchanged(st, *seen))) {
        ::close(fd);
        return -1;
    }
    if (now)
        *now = st;
    return fd;
}

// Reads exactly `length` bytes at `offset`; false on an error or an early end.
bool readExact(int fd, qint64 offset, char* buffer, qint64 length, DuplicateFinder::Stats* stats)
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, buffer + done, size_t(length - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    if (stats)
        stats->bytesRead += length;
    return true;
}

bool stillSame(int fd, const struct stat& seen)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && unchanged(st, seen);
}

// Digest of the head, and of the tail above the threshold.
std::optional<QByteArray> partialDigest(const Candidate& c, QByteArray& buffer, DuplicateFinder::Stats* stats)
{
    const int fd = openRegular(c.path.constData(), &c.seen, nullptr, stats);
    if (fd < 0)
        return std::nullopt;
    if (stats)
        ++stats->filesOpened;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const qint64 size = c.seen.st_size;
    Sha256 sha;
    bool ok = true;
    const qint64 head = std::min(size, DuplicateFinder::kPartialRead);
    ok = readExact(fd, 0, buffer.data(), head, stats);
    if (ok)
        sha.add(buffer.constData(), size_t(head));
    if (ok && size > DuplicateFinder::kTailThreshold) {
        ok = readExact(fd, size - DuplicateFinder::kPartialRead, buffer.data(), DuplicateFinder::kPartialRead, stats);
        if (ok)
            sha.add(buffer.constData(), size_t(DuplicateFinder::kPartialRead));
    }
    ok = ok && stillSame(fd, c.seen);
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return sha.finish();
}

// The members (indices into `all`) split into classes of identical bytes,
// read side by side chunk by chunk: a member that differs drops out where
// it differs, and no file is read twice. Classes of one are left out.
using Buffers = std::vector<std::unique_ptr<char[]>>;

std::vector<std::vector<int>> identicalByComparison(const std::vector<Candidate>& all, const std::vector<int>& members,
                                                    Buffers& buffers, DuplicateFinder::Stats* stats)
{
    struct Open {
        int index;
        int fd;
    };
    std::vector<std::vector<Open>> classes(1);
    for (int index : members) {
        const int fd = openRegular(all[size_t(index)].path.constData(), &all[size_t(index)].seen, nullptr, stats);
        if (fd < 0)
            continue;
        if (stats)
            ++stats->filesOpened;
        classes[0].push_back({index, fd});
    }
    const auto closeAll = [](std::vector<Open>& list) {
        for (const Open& o : list)
            ::close(o.fd);
        list.clear();
    };
    if (classes[0].size() < 2) {
        closeAll(classes[0]);
        return {};
    }

    // The head first and then the tail, as the partial digest would look,
    // so that files that merely share a format's header part early; the
    // middle last. Pieces are small enough that every member's piece stays
    // in the processor's cache while they are compared.
    const qint64 size = all[size_t(members.front())].seen.st_size;
    const qint64 piece = std::clamp<qint64>((qint64(8) << 20) / qint64(classes[0].size()), 64 << 10, 256 << 10);
    std::vector<std::pair<qint64, qint64>> ranges; // offset, length
    const auto addPieces = [&](qint64 from, qint64 to) {
        for (qint64 offset = from; offset < to; offset += piece)
            ranges.emplace_back(offset, std::min(piece, to - offset));
    };
    const qint64 head = std::min(size, DuplicateFinder::kPartialRead);
    addPieces(0, head);
    qint64 middleEnd = size;
    if (size > DuplicateFinder::kTailThreshold) {
        middleEnd = size - DuplicateFinder::kPartialRead;
        addPieces(middleEnd, size);
    }
    addPieces(head, middleEnd);

    while (buffers.size() < classes[0].size())
        buffers.emplace_back(new char[256 << 10]);
    for (const auto& [offset, length] : ranges) {
        std::vector<std::vector<Open>> next;
        for (auto& group : classes) {
            // Sub-classes by content: each holds the positions (in `group`) of
            // its members; the first member's buffer is the reference.
            std::vector<std::vector<size_t>> split;
            for (size_t i = 0; i < group.size(); ++i) {
                if (!readExact(group[i].fd, offset, buffers[i].get(), length, stats)) {
                    ::close(group[i].fd);
                    group[i].fd = -1;
                    continue;
                }
                bool placed = false;
                for (auto& s : split) {
                    if (std::memcmp(buffers[s.front()].get(), buffers[i].get(), size_t(length)) == 0) {
                        s.push_back(i);
                        placed = true;
                        break;
                    }
                }
                if (!placed)
                    split.push_back({i});
            }
            for (const auto& s : split) {
                std::vector<Open> members;
                for (size_t i : s)
                    members.push_back(group[i]);
                if (members.size() >= 2)
                    next.push_back(std::move(members));
                else
                    closeAll(members);
            }
        }
        classes = std::move(next);
        if (classes.empty())
            return {};
    }

    std::vector<std::vector<int>> result;
    for (auto& group : classes) {
        std::vector<int> same;
        for (const Open& o : group) {
            if (stillSame(o.fd, all[size_t(o.index)].seen))
                same.push_back(o.index);
        }
        closeAll(group);
        if (same.size() >= 2)
            result.push_back(std::move(same));
    }
    return result;
}

std::optional<QByteArray> wholeDigest(const char* path, const struct stat* seen, DuplicateFinder::Stats* stats)
{
    struct stat st;
    const int fd = openRegular(path, seen, &st, stats);
    if (fd < 0)
        return std::nullopt;
    if (stats)
        ++stats->filesOpened;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Exactly the length seen at open: a growing file or a device can never
    // keep the read going.
    const qint64 size = st.st_size;
    QByteArray buffer(int(std::min(size, DuplicateFinder::kFullRead)), Qt::Uninitialized);
    Sha256 sha;
    bool ok = true;
    for (qint64 offset = 0; ok && offset < size; offset += DuplicateFinder::kFullRead) {
        const qint64 length = std::min(DuplicateFinder::kFullRead, size - offset);
        ok = readExact(fd, offset, buffer.data(), length, stats);
        if (ok)
            sha.add(buffer.constData(), size_t(length));
    }
    ok = ok && stillSame(fd, st);
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return sha.finish();
}

// Above this many members a partial group is settled by whole-file digests,
// one file at a time, rather than holding every file open side by side.
constexpr size_t kMostSideBySide = 64;

std::vector<std::vector<int>> identicalByDigest(const std::vector<Candidate>& all, const std::vector<int>& members,
                                                DuplicateFinder::Stats* stats)
{
    std::map<QByteArray, std::vector<int>> byDigest;
    for (int index : members) {
        if (auto digest = wholeDigest(all[size_t(index)].path.constData(), &all[size_t(index)].seen, stats))
            byDigest[*digest].push_back(index);
    }
    std::vector<std::vector<int>> result;
    for (auto& [digest, list] : byDigest) {
        if (list.size() >= 2)
            result.push_back(std::move(list));
    }
    return result;
}

} // namespace

std::vector<DuplicateGroup> DuplicateFinder::groups(const std::vector<QByteArray>& paths,
                                                    const std::function<bool()>& isCancelled, Stats* stats)
{
    // Size pass: metadata only, no file is opened.
    std::vector<Candidate> all;
    all.reserve(paths.size());
    std::set<std::pair<dev_t, ino_t>> inodes;
    std::map<qint64, std::vector<int>, std::greater<>> bySize;
    for (const QByteArray& path : paths) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 1)
            continue;
        if (!inodes.insert({st.st_dev, st.st_ino}).second)
            continue; // a further name of a file already taken
        const int index = int(all.size());
        all.push_back({path, st});
        bySize[st.st_size].push_back(index);
    }

    std::vector<DuplicateGroup> result;
    QByteArray buffer(int(kPartialRead), Qt::Uninitialized);
    Buffers buffers; // kept for the whole call: no memory is faulted in twice
    for (const auto& [size, members] : bySize) {
        if (members.size() < 2)
            continue;
        const auto addGroups = [&, size = size](std::vector<std::vector<int>> identical) {
            for (std::vector<int>& list : identical) {
                std::sort(list.begin(), list.end());
                DuplicateGroup group;
                group.size = size;
                for (int index : list)
                    group.urls << QFile::decodeName(all[size_t(index)].path);
                result.push_back(std::move(group));
            }
        };
        if (isCancelled && isCancelled())
            break;
        if (members.size() <= kMostSideBySide) {
            // Side by side, head and tail first: what a partial digest
            // would rule out is ruled out as early, without hashing.
            addGroups(identicalByComparison(all, members, buffers, stats));
            continue;
        }
        std::map<QByteArray, std::vector<int>> byPartial;
        for (int index : members) {
            if (auto digest = partialDigest(all[size_t(index)], buffer, stats))
                byPartial[*digest].push_back(index);
        }
        for (const auto& [digest, same] : byPartial) {
            if (same.size() < 2)
                continue;
            addGroups(same.size() > kMostSideBySide ? identicalByDigest(all, same, stats)
                                                    : identicalByComparison(all, same, buffers, stats));
        }
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const DuplicateGroup& a, const DuplicateGroup& b) { return a.wasted() > b.wasted(); });
    return result;
}

std::vector<DuplicateGroup> DuplicateFinder::groups(const QStringList& paths, const std::function<bool()>& isCancelled,
                                                    Stats* stats)
{
    std::vector<QByteArray> native;
    native.reserve(size_t(paths.size()));
    for (const QString& path : paths)
        native.push_back(QFile::encodeName(path));
    return groups(native, isCancelled, stats);
}

std::optional<QString> DuplicateFinder::fullHash(const QByteArray& nativePath, Stats* stats)
{
    if (auto digest = wholeDigest(nativePath.constData(), nullptr, stats))
        return hexText(*digest);
    return std::nullopt;
}

std::optional<QString> DuplicateFinder::fullHash(const QString& path, Stats* stats)
{
    return fullHash(QFile::encodeName(path), stats);
}
