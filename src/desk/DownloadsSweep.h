#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The clutter of a Downloads folder: installers and archives that have lain
// there a week, and any other file not opened for two months, largest
// first. It changes no file and shows nothing; safe off the main thread.
namespace DownloadsSweep {

const QSet<QString>& installers();
const QSet<QString>& archives();

struct Candidate {
    QString path;
    qint64 bytes = 0; // on disk, else the file size, else 0
    QString reason;   // in the interface language of the listing
};

// What a listing knows of one entry. On Linux the "added" date is the
// birth time, where the file system keeps one.
struct Entry {
    QString path;
    bool folder = false;
    std::optional<QDateTime> added{};
    std::optional<QDateTime> modified{};
    std::optional<QDateTime> opened{};
    std::optional<qint64> allocated{};
    std::optional<qint64> size{};
};

// The entry's candidate at `now`, or nothing. An entry without any date
// never is one.
std::optional<Candidate> judge(const Entry& entry, const QDateTime& now);

// The candidates of `folder` (not walked into; hidden files skipped), by
// size, largest first, equal sizes in listing order. `skip` keeps files
// that must never be offered. An unreadable folder gives none.
QList<Candidate> candidates(const QString& folder, const QDateTime& now = QDateTime::currentDateTimeUtc(),
                            const std::function<bool(const QString&)>& skip = {});

// Whether the weekly reminder asks about `count` candidates of `total`
// bytes: 10 or more, or more than 200,000,000 bytes. A manual sweep asks
// about any.
bool worthAsking(qsizetype count, qint64 total, bool automatic);

} // namespace DownloadsSweep
