#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// One set of byte-identical files.
struct DuplicateGroup {
    qint64 size = 0;   // logical size of each file
    QStringList urls;  // at least two, in input order
    int count() const { return int(urls.size()); }
    qint64 wasted() const { return size * (qint64(urls.size()) - 1); }
};

// Finds byte-identical files and whole-file digests. Read-only: files are
// opened for reading only, never through a symbolic link and never
// blocking, and only while they are still the regular file of the size
// first seen. A file that changes, vanishes or cannot be read takes no part.
//
// Files of one size are compared side by side, first MiB, last MiB, then
// the rest, and drop out at the first piece that differs: only true copies
// are read whole, and each byte is read once. Where very many files share
// a size, SHA-256 digests of their first and last MiB, then of the whole
// file, sort them first, one file at a time.
class DuplicateFinder {
public:
    static constexpr qint64 kPartialRead = 1048576;
    static constexpr qint64 kTailThreshold = 2097152;
    static constexpr qint64 kFullRead = 8388608;

    // What one call cost, for benchmarks; `beforeOpen` lets tests change a
    // file between the size pass and its reads.
    struct Stats {
        std::atomic<qint64> bytesRead{0};
        std::atomic<int> filesOpened{0};
        std::function<void(const QByteArray& path)> beforeOpen;
    };

    // Native (file-system byte) paths. Paths of one inode (hard links) take
    // part once, as the first of them; empty files never do. Groups come
    // largest wasted bytes first.
    static std::vector<DuplicateGroup> groups(const std::vector<QByteArray>& paths,
                                              const std::function<bool()>& isCancelled = {},
                                              Stats* stats = nullptr);
    static std::vector<DuplicateGroup> groups(const QStringList& paths,
                                              const std::function<bool()>& isCancelled = {},
                                              Stats* stats = nullptr);

    // The digest text of the whole regular file; nothing when it cannot be
    // opened or read, is not a regular file, or changes while it is read.
    static std::optional<QString> fullHash(const QString& path, Stats* stats = nullptr);
    static std::optional<QString> fullHash(const QByteArray& nativePath, Stats* stats = nullptr);
};
