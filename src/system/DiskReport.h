#pragma once

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One line of a free-up-space scan.
struct DiskFinding {
    enum class Kind { downloads, installers, videos, duplicates, backups, caches, trash, developer, largest };

    QUuid id = QUuid::createUuid();
    Kind kind = Kind::downloads;
    QString title;        // already in the user's language
    QString detail;
    qint64 bytes = 0;     // 0 for a place that needs access
    QStringList urls;     // the files or folders it points at
    bool needsAccess = false;

    static QString rawValue(Kind kind);
    static std::optional<Kind> fromRawValue(const QString& raw);
};

// The result of one scan.
struct DiskReport {
    qint64 total = 0;   // capacity of the scanned folder's volume, at the start
    qint64 free = 0;
    QList<DiskFinding> findings;
    QList<QPair<QString, qint64>> largest; // at most 12, allocated sizes, largest first
    int scannedFiles = 0;
    double seconds = 0;
    // Folders inside the walked trees that could not be listed (the first
    // kMostUnreadable of them) and how many there were in all.
    QStringList unreadable;
    int unreadableCount = 0;

    static constexpr int kMostUnreadable = 50;

    qint64 used() const { return total - free > 0 ? total - free : 0; }
};

Q_DECLARE_METATYPE(DiskReport)
