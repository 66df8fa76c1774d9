#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What the file system says of one entry, read with statx(2) without
// following a symbolic link.
struct FileStat {
    enum class Type { File, Folder, Link, Other };

    Type type = Type::Other;
    qint64 size = 0;      // bytes
    qint64 allocated = 0; // bytes the entry takes on disk
    // When it was made, where the file system keeps that (ext4, btrfs, xfs).
    std::optional<QDateTime> born;
    QDateTime changed; // the status-change time
    QDateTime modified;
    QDateTime accessed;

    // Nothing when the entry cannot be read.
    static std::optional<FileStat> of(const QString& path);

    // The birth time, else the status-change time.
    QDateTime created() const { return born.value_or(changed); }
};
