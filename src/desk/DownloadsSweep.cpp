/*
 * Finds files in a folder that could be swept away, and says why for each. candidates() lists the
 * folder, fills an Entry from each file's stat and lets judge() accept or drop it, then sorts what
 * is left by size. worthAsking() decides separately whether the find is large enough to bring up.
 * Nothing is deleted or moved here.
 */
#include "desk/DownloadsSweep.h"

#include "base/Lang.h"
#include "platform/FileStat.h"
#include "platform/Paths.h"

#include <QDir>

#include <algorithm>

namespace DownloadsSweep {

namespace {

constexpr double kDay = 86400.0;

// Keeps fractions of a day, and is negative when `to` lies before `from`, so a date in the future
// never reaches a threshold.
double daysBetween(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000.0 / kDay;
}

} // namespace

// Linux's packages and disk images count with the classic installers, its
// compressed tarballs with the archives.
const QSet<QString>& installers()
{
    static const QSet<QString> set{"dmg", "pkg", "mpkg", "iso", "xip", "deb", "rpm", "appimage", "snap", "flatpak",
                                   "flatpakref"};
    return set;
}

const QSet<QString>& archives()
{
    static const QSet<QString> set{"zip", "rar", "7z", "tar", "gz", "tgz", "xz", "bz2", "zst"};
    return set;
}

std::optional<Candidate> judge(const Entry& entry, const QDateTime& now)
{
    if (entry.folder)
        return std::nullopt;
    // Without a creation time the modification time stands in; with neither, the age is unknown
    // and the file is left alone.
    const std::optional<QDateTime> added = entry.added ? entry.added : entry.modified;
    if (!added)
        return std::nullopt;
    const QDateTime opened = entry.opened.value_or(*added);
    // An access time can lie before the date added; taking the later one keeps a newly added file
    // from counting as idle.
    const QDateTime lastUse = std::max(*added, opened);
    const double ageDays = daysBetween(*added, now);
    const double idleDays = daysBetween(lastUse, now);
    const QString ext = Paths::extension(entry.path).toLower();

    Candidate c{entry.path, entry.allocated.value_or(entry.size.value_or(0)), {}};
    if (installers().contains(ext) && ageDays >= 7)
        c.reason = L("kurulum dosyası", "installer");
    else if (archives().contains(ext) && ageDays >= 7)
        c.reason = L("arşiv", "archive");
    else if (idleDays >= 60)
        c.reason = L("uzun süredir açılmamış", "not opened in a while");
    else
        return std::nullopt;
    return c;
}

QList<Candidate> candidates(const QString& folder, const QDateTime& now, const std::function<bool(const QString&)>& skip)
{
    QList<Candidate> out;
    QDir dir(folder);
    if (!dir.exists() || !dir.isReadable())
        return out;
    // System also lists entries such as broken links. Hidden files are left out, since
    // QDir::Hidden isn't asked for.
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString path = QDir::cleanPath(folder) + '/' + name;
        if (skip && skip(path))
            continue;
        Entry entry{path};
        if (const std::optional<FileStat> stat = FileStat::of(path)) {
            entry.folder = stat->type == FileStat::Type::Folder;
            entry.added = stat->born;
            entry.modified = stat->modified;
            entry.opened = stat->accessed;
            entry.allocated = stat->allocated;
            entry.size = stat->size;
        }
        if (const std::optional<Candidate> c = judge(entry, now))
            out << *c;
    }
    // Largest first; the stable sort keeps files of equal size in the name order of the listing.
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.bytes > b.bytes; });
    return out;
}

bool worthAsking(qsizetype count, qint64 total, bool automatic)
{
    if (count == 0)
        return false;
    // An automatic offer needs at least 10 files or more than 200,000,000 bytes; when the user
    // asks, one file is enough.
    return !automatic || count > 9 || total > 200'000'000;
}

} // namespace DownloadsSweep
