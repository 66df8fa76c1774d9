#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>
#include <set>
#include <utility>

#include <sys/types.h>

// One regular file met by a walk.
struct WalkEntry {
    const QByteArray& path;   // native bytes, as on disk
    qint64 allocated;         // st_blocks × 512
    qint64 size;              // logical length
    double changed;           // ctime, seconds since 1970: when it came to its folder
    double modified;          // mtime, seconds since 1970
};

// A read-only walk of a folder tree with lstat semantics: symbolic links are
// neither counted nor followed, other file systems are not entered, and the
// further names of a hard-linked file count once. Nothing is opened but
// folders.
class FolderWalk {
public:
    static constexpr int kCancelInterval = 2000;

    using Visit = std::function<void(const WalkEntry&)>;

    // Shared by the walks of one scan, so that a file linked into two
    // folders counts once in all of them.
    using Inodes = std::set<std::pair<dev_t, ino_t>>;

    // Summed allocated size of every regular file below `root`; nothing when
    // `root` itself cannot be opened and listed. Asks `isCancelled` every
    // kCancelInterval entries and then returns what it has.
    static std::optional<qint64> run(const QByteArray& root, const std::function<bool()>& isCancelled,
                                     const Visit& visit, Inodes* inodes = nullptr,
                                     QStringList* unreadable = nullptr);
};
