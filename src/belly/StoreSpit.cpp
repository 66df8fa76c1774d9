/*
 * Takes items out of the belly, back to where they came from or into a chosen folder, and reverses
 * the journal of moves. The file work runs in blocks handed to m_work and starts from a copy of
 * the records. Its outcome goes to a publish closure, which logs what came out, drops those
 * records from m_files by id, saves, and then reports failures. A record whose item could not be
 * moved stays in m_files. The full restore empties the belly before undoing moves, while
 * spitAllAndWait blocks its caller until the items have been handled.
 */
#include "Store.h"

#include "platform/FileOps.h"
#include "platform/FreeName.h"

#include "base/Lang.h"
#include "base/UsageStats.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FileOps::exists;

// Uses stat, not lstat, so a link to a folder counts as a folder. A path that is missing or can't
// be read gives false.
bool isDir(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

using Paths::lastComponent;

// Creates a folder and its parents; on failure, the system's reason.
bool makePath(const QString& path, QString* error)
{
    if (isDir(path))
        return true;
    // Builds the path up one part at a time: "/home/a/b" tries "/home", then "/home/a", then
    // "/home/a/b". Each part gets a leading slash, so the path must be absolute.
    QString sofar;
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
        sofar += '/' + part;
        // EEXIST is normal here, as the upper folders usually exist already.
        if (::mkdir(QFile::encodeName(sofar).constData(), 0755) != 0 && errno != EEXIST) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    // mkdir also answers EEXIST when a plain file holds the name, so success is decided by looking
    // at the result again.
    if (isDir(path))
        return true;
    *error = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    return false;
}

QString notUndone(const QString& name, const QString& reason)
{
    return L("Geri alınamadı: \\(name) (\\(reason))", "Couldn't undo: \\(name) (\\(reason))", {name, reason});
}

// The reason may be empty, because callers look it up by id in a hash that need not hold it; the
// shorter text then avoids empty brackets.
QString notOutOfBelly(const QString& name, const QString& reason)
{
    if (reason.isEmpty())
        return L("Karından çıkarılamadı: \\(name)", "Couldn't take out of the belly: \\(name)", {name});
    return L("Karından çıkarılamadı: \\(name) (\\(reason))", "Couldn't take out of the belly: \\(name) (\\(reason))",
             {name, reason});
}

} // namespace

// Returns the ids whose records are finished with. An item with a storedPath is moved out of its
// slot; one without was hidden in place and just has that mark cleared. Failures go into `failed`
// if the caller passed one. An item gone from the belly is in neither result, so callers that want
// to report it must check for it themselves.
QSet<QString> Store::moveBack(const QList<EatenFile>& records, bool restoreNow, QHash<QString, QString>* failed)
{
    QSet<QString> handled;
    QList<Triple> triples;
    for (const EatenFile& f : records) {
        if (f.storedPath) {
            if (!exists(*f.storedPath)) {
                // Gone from the belly: nothing came back, so it is not handled.
                log("karinda bulunamadi: " + f.name());
                continue;
            }
            // The old place is used unless it is temporary, its folder is gone, or an adopted
            // record names a place that isn't trusted. The item then goes to the desktop under its
            // old name: "/x/gone/a.txt" becomes m_desktop + "/a.txt".
            QString place = f.path;
            if (isTemporary(place) || !isDir(QFileInfo(place).path()) || (f.adopted && !trustedPlace(place)))
                place = m_desktop + '/' + lastComponent(f.path);
            const Result<QString> moved = FreeName::moveTo(*f.storedPath, place);
            if (!moved) {
                log("geri tasinamadi: " + f.name() + " -> " + moved.error());
                if (failed)
                    failed->insert(f.id(), moved.error());
                continue;
            }
            // The final path can differ from the requested one when the name was taken, so
            // everything below works from `target`.
            const QString& target = moved.value();
            removeSlotIfEmpty(QFileInfo(*f.storedPath).path());
            handled << f.id();
            if (target != f.path)
                log("eski yerinde ayni adda dosya vardi, yeni adla kondu: " + target);
            // An icon position makes sense only for an item lying directly on the desktop. It is
            // stored under the final name, which may not be the one in the record.
            if (f.deskX && f.deskY && standardize(QFileInfo(target).path()) == m_desktop)
                triples << Triple{lastComponent(target), *f.deskX, *f.deskY};
        } else {
            // Cleared first so that an error left by an earlier call isn't given as the reason; if
            // nothing sets it, EIO stands in.
            errno = 0;
            // A file that no longer exists has nothing left to unhide, so its record is finished
            // too.
            if (clearHidden(f.path) || !exists(f.path))
                handled << f.id();
            else if (failed)
                failed->insert(f.id(), QString::fromLocal8Bit(std::strerror(errno ? errno : EIO)));
        }
    }
    if (!triples.isEmpty())
        restoreDesktopPositions(triples, restoreNow);
    return handled;
}

void Store::removeHandled(const QSet<QString>& ids)
{
    // Returning here also avoids a filesChanged signal when nothing changed.
    if (ids.isEmpty())
        return;
    // Matches by id rather than position, since m_files may have changed while the work was
    // running.
    m_files.removeIf([&ids](const EatenFile& f) { return ids.contains(f.id()); });
    emit filesChanged();
}

void Store::spit(const QList<EatenFile>& records)
{
    // Counts the items asked for, before it is known how many will come out.
    if (m_usage)
        m_usage->count(QStringLiteral("tukurme"), int(records.size()));
    m_work->async([this, records] {
        QHash<QString, QString> failed;
        const QSet<QString> handled = moveBack(records, false, &failed);
        nudgeFileManager();
        publish([this, records, handled, failed] {
            // `handled` holds just ids, so the full records are picked out again, in their
            // original order, before removeHandled drops them.
            QList<EatenFile> spat;
            for (const EatenFile& f : records) {
                if (handled.contains(f.id()))
                    spat << f;
            }
            record(QStringLiteral("tukur"), spat);
            removeHandled(handled);
            save();
            reportStuck(records, failed);
        });
    });
}

// Sends one signal for the whole batch. Going through the records rather than the hash keeps the
// names in record order. Just the first non-empty reason is passed on, even if later items failed
// for another one.
void Store::reportStuck(const QList<EatenFile>& records, const QHash<QString, QString>& failed)
{
    QStringList names;
    QString reason;
    for (const EatenFile& f : records) {
        if (!failed.contains(f.id()))
            continue;
        names << f.name();
        if (reason.isEmpty())
            reason = failed.value(f.id());
    }
    if (!names.isEmpty())
        emit stuck(names, reason, false);
}

void Store::spitAll()
{
    spit(m_files);
}

// Returns how many items were sent off, not how many came back: the moves run later on m_work.
int Store::spitLast()
{
    if (m_files.isEmpty())
        return 0;
    double newest = m_files.first().eatenAt;
    for (const EatenFile& f : std::as_const(m_files))
        newest = std::max(newest, f.eatenAt);
    // Takes what was eaten in one go, measured from the newest item and not between neighbours.
    // With times 100.0, 102.5 and 105.0, the newest is 105.0: 102.5 is 2.5 away and joins it,
    // 100.0 is 5.0 away and stays. A gap of exactly 3.0 is left out.
    QList<EatenFile> group;
    for (const EatenFile& f : std::as_const(m_files)) {
        if (newest - f.eatenAt < 3.0)
            group << f;
    }
    spit(group);
    return int(group.size());
}

// Unlike the other overload, this has no fallback to the desktop and restores no icon positions.
// `done` receives the final paths of the items that moved, and is called even when that list is
// empty.
void Store::spit(const QList<EatenFile>& records, const QString& folder, std::function<void(QStringList)> done)
{
    if (m_usage)
        m_usage->count(QStringLiteral("tukurme"), int(records.size()));
    m_work->async([this, records, folder, done = std::move(done)] {
        QList<EatenFile> moved;
        QStringList targets;
        QHash<QString, QString> failed;
        for (const EatenFile& f : records) {
            // Items hidden in place have nothing in the belly to move. They and items gone from it
            // are skipped without an entry in `failed`, so their records stay and no failure is
            // reported.
            if (!f.storedPath || !exists(*f.storedPath))
                continue;
            const Result<QString> target =
                FreeName::moveTo(*f.storedPath, standardize(folder) + '/' + lastComponent(f.path));
            if (!target) {
                log("secilen yere tukurulemedi: " + f.name() + " -> " + target.error());
                failed.insert(f.id(), target.error());
                continue;
            }
            removeSlotIfEmpty(QFileInfo(*f.storedPath).path());
            moved << f;
            targets << target.value();
        }
        nudgeFileManager();
        publish([this, records, moved, targets, failed, done] {
            record(QStringLiteral("tukur"), moved);
            QSet<QString> ids;
            for (const EatenFile& f : moved)
                ids << f.id();
            removeHandled(ids);
            save();
            reportStuck(records, failed);
            // Called last, so the caller finds the records already removed and saved.
            if (done)
                done(targets);
        });
    });
}

// Fills `report` and returns the icon positions for the caller to apply. It works on a copy of the
// journal, so m_movesLock isn't held during slow file moves.
QList<Store::Triple> Store::undoMoves(RestoreReport& report)
{
    QList<Move> snapshot;
    {
        QMutexLocker lock(&m_movesLock);
        snapshot = m_moves;
    }
    // Runs parallel to `snapshot`: true means the line stays in the journal, for a later attempt
    // or because its move is still pending.
    QList<bool> keep(snapshot.size(), false);
    QSet<QString> emptied;
    QList<Triple> triples;
    // Newest first, so that chains unwind. If a file went A to B and then B to C, C to B must be
    // undone before B to A can find it.
    for (qsizetype i = snapshot.size() - 1; i >= 0; --i) {
        const Move& m = snapshot[i];
        // A move still under way is the mover's to complete.
        if (m.pending) {
            keep[i] = true;
            continue;
        }
        // Only the program writes the journal, but it names places in the
        // user's folders: nothing goes back into a hidden folder such as
        // ~/.config/autostart, or out of one. A destination folder that is
        // merely gone (the user removed it) holds nothing to bring back: such
        // a line is handled below as a file gone from both places.
        const bool hide = m.kind == QLatin1String("gizle");
        // A "gizle" line hid a file where it was, so just its `from` is checked; other lines need
        // both ends trusted.
        if (!trustedPlace(m.from, !hide) || (!hide && !trustedPlace(m.to, true))) {
            keep[i] = true;
            log("guvensiz tasima kaydi atlandi: " + m.kind + ": " + m.from + " -> " + m.to);
            report.problems << L("Yerinde bırakıldı, yolu gizli bir klasörden, bir bağlantıdan ya da ev klasörünün "
                                 "dışından geçiyor: \\(name) (\\(place))",
                                 "Left where it is, as its way leads through a hidden folder, a link or outside your "
                                 "home: \\(name) (\\(place))",
                                 {lastComponent(m.from), m.to});
            continue;
        }
        if (hide) {
            // A hidden file that has since gone counts as undone, and its line is dropped.
            if (exists(m.from) && !clearHidden(m.from)) {
                keep[i] = true;
                report.problems << L("Gizli dosya görünür yapılamadı: \\(path)", "Couldn't make a hidden file visible: \\(path)",
                                     {m.from});
            } else {
                ++report.undone;
            }
            continue;
        }
        // If the file is already back at `from`, the line is dropped silently; if it is in neither
        // place, it is dropped with a problem reported.
        if (!exists(m.to)) {
            if (!exists(m.from))
                report.problems << L("Bulunamadı: \\(name) (son bilinen yeri: \\(place))",
                                     "Not found: \\(name) (last known place: \\(place))", {lastComponent(m.from), m.to});
            continue; // dropped
        }
        // The original folder may have been removed since the move, so it is made again if needed.
        const QString parent = QFileInfo(m.from).path();
        QString error;
        if (!makePath(parent, &error)) {
            keep[i] = true;
            report.problems << notUndone(lastComponent(m.from), error);
            continue;
        }
        const Result<QString> moved = FreeName::moveTo(m.to, m.from);
        if (!moved) {
            keep[i] = true;
            report.problems << notUndone(lastComponent(m.from), moved.error());
            continue;
        }
        const QString& target = moved.value();
        ++report.undone;
        if (target != m.from)
            report.renamed << lastComponent(target);
        // Only a folder the program made for the move may go again.
        if (m.createdDir && isInside(m.to, *m.createdDir))
            emptied << *m.createdDir;
        if (m.deskX && m.deskY && standardize(QFileInfo(target).path()) == m_desktop)
            triples << Triple{lastComponent(target), *m.deskX, *m.deskY};
    }

    // Done after the loop because several moves can share one created folder, which is empty only
    // once the last of them is undone. The desktop and home folders are never candidates, even if
    // a line names them.
    for (const QString& dir : std::as_const(emptied)) {
        if (dir == m_desktop || dir == m_userDesktop || dir == standardize(Paths::home()))
            continue;
        // Only an empty folder goes: whatever is in it, a ".DS_Store"
        // included, may be the user's.
        ::rmdir(QFile::encodeName(dir).constData());
    }

    {
        QMutexLocker lock(&m_movesLock);
        QList<Move> next;
        for (qsizetype i = 0; i < snapshot.size(); ++i) {
            if (keep[i])
                next << snapshot[i];
        }
        for (qsizetype i = snapshot.size(); i < m_moves.size(); ++i)
            next << m_moves[i];
        m_moves = next;
    }
    saveMoves();
    return triples;
}

// Reads the slots on disk rather than m_files, so it also finds items that no record names.
QStringList Store::leftovers() const
{
    QStringList found;
    for (const QString& belly : {m_belly, m_cloud}) {
        const QFileInfoList slotInfos =
            QDir(belly).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        for (const QFileInfo& slot : slotInfos) {
            // Links are skipped so that the listing doesn't follow one out of the belly.
            if (!isUUID(slot.fileName()) || !slot.isDir() || slot.isSymLink())
                continue;
            // Dot-named items count: only the slot's own notes do not.
            for (const QString& e : QDir(slot.absoluteFilePath())
                                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System))
                if (e != QLatin1String(homeNote) && e != QLatin1String(moveNote))
                    found << slot.absoluteFilePath() + '/' + e;
        }
    }
    return found;
}

void Store::restoreEverything(std::function<void(RestoreReport)> done)
{
    const QList<EatenFile> snapshot = m_files;
    m_work->async([this, snapshot, done = std::move(done)] {
        RestoreReport report;
        QHash<QString, QString> failed;
        const QSet<QString> handled = moveBack(snapshot, true, &failed);
        report.fromBelly = int(handled.size());
        for (const EatenFile& f : snapshot) {
            if (handled.contains(f.id()))
                continue;
            if (f.storedPath && !exists(*f.storedPath))
                report.problems << L("Bulunamadı: \\(name)", "Not found: \\(name)", {f.name()});
            else
                report.problems << notOutOfBelly(f.name(), failed.value(f.id()));
        }
        // Must come after moveBack: a file moved from A to B and then eaten at B first returns to
        // B, where the undo finds it and takes it on to A.
        const QList<Triple> positions = undoMoves(report);
        if (!positions.isEmpty() && m_icons->available())
            setPositionsNow(positions);
        nudgeFileManager();
        const QStringList leftover = leftovers();
        publish([this, snapshot, handled, report, leftover, done]() mutable {
            QList<EatenFile> spat;
            for (const EatenFile& f : snapshot) {
                if (handled.contains(f.id()))
                    spat << f;
            }
            record(QStringLiteral("tukur"), spat);
            removeHandled(handled);
            save();
            // Records and disk can disagree either way, so the larger count is used: 1 item on
            // disk with 3 records left gives 3.
            report.leftInBelly = std::max(int(leftover.size()), int(m_files.size()));
            // What no record names is named here, so that every count has its line.
            QSet<QString> recorded;
            for (const EatenFile& f : std::as_const(m_files))
                if (f.storedPath)
                    recorded << *f.storedPath;
            for (const QString& item : leftover)
                if (!recorded.contains(item))
                    report.problems << L("Karında kaldı: \\(name)", "Still in the belly: \\(name)", {lastComponent(item)});
            report.leftMoves = int(moves().size());
            log("HER SEYI GERI KOY: karindan " + QString::number(report.fromBelly) + ", tasima "
                + QString::number(report.undone) + ", kalan " + QString::number(report.leftInBelly) + "/"
                + QString::number(report.leftMoves) + ", sorun " + QString::number(report.problems.size()));
            if (done)
                done(report);
        });
    });
}

void Store::spitAllAndWait()
{
    // Comes before the copy of m_files, so that the copy reflects whatever settling changes.
    settle();
    const QList<EatenFile> records = m_files;
    QSet<QString> handled;
    // The lambda writes to a local by reference, which works because sync returns only after it
    // has run. With no `failed` passed, failures are just logged and their records stay.
    m_work->sync([&] { handled = moveBack(records, true); });
    removeHandled(handled);
    save();
}

// The filter runs on m_work, not on the caller's thread; an empty one lets all listed items
// through.
void Store::eatDesktop(std::function<bool(const QString&)> hiddenByName)
{
    m_work->async([this, hiddenByName] {
        QStringList items;
        // QDir::Hidden isn't asked for, so dot-named items are left out; QDir::System brings in
        // broken links.
        const QStringList names = QDir(m_desktop).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                                            QDir::Name);
        for (const QString& n : names) {
            const QString path = m_desktop + '/' + n;
            if (hiddenByName && hiddenByName(path))
                continue;
            items << path;
        }
        // Eaten in place on this queue, so that it runs before anything queued later.
        if (m_usage) {
            m_usage->count(QStringLiteral("yeme"), int(items.size()));
            m_usage->first(QStringLiteral("ilk_yeme"));
        }
        eatBatch(items, {});
    });
}
