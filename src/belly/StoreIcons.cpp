/*
 * Reads, caches and restores the places of desktop icons, and moves the desktop's items into a
 * stash folder and back. refreshPositions fills m_positionCache from m_icons, and both
 * cachedPositions and saveLayout draw on that cache under m_cacheLock, so it must have been
 * refreshed before either finds anything. Work on icons is queued on m_finder or the global thread
 * pool, and file moves go to m_work; callbacks come back through publish or onMain. stashDesktop
 * leaves an index of names and positions in the stash, which unstashDesktop uses to put each item
 * back under its old name and in its old place.
 */
#include "Store.h"

#include "BellyTime.h"

#include "platform/AtomicFile.h"
#include "platform/Defaults.h"
#include "platform/FreeName.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThreadPool>

#include <sys/stat.h>

namespace {

using Paths::lastComponent;

// The pattern is checked first because toInt alone would accept leading spaces. "-12" and "+7"
// give numbers; "", " 3" and "4.5" give nullopt, and so does a number too large for int, through
// ok.
std::optional<int> decimal(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Either character ends a line. "a\r\nb" splits into "a", an empty piece and "b"; the empty piece
// is dropped, so two lines remain.
QStringList outputLines(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\n\\r]"));
    return text.split(breaks, Qt::SkipEmptyParts);
}

QString quotedList(const QStringList& names)
{
    QStringList q;
    for (const QString& n : names)
        q << '"' + n + '"';
    return '[' + q.join(QStringLiteral(", ")) + ']';
}

} // namespace

void Store::nudgeFileManager()
{
    if (!m_icons->available())
        return;
    auto icons = m_icons;
    m_finder->async([icons] { icons->update(5); });
}

// Each useful line is a name, x and y parted by tabs; a line with any other number of pieces or a
// coordinate that is no integer is skipped. The new table is built without the lock, which is held
// only for the swap. When the read fails, the old cache stays as it was.
void Store::refreshPositions()
{
    const auto out = m_icons->readPositions(45);
    if (!out)
        return;
    QHash<QString, QPair<int, int>> cache;
    for (const QString& line : outputLines(*out)) {
        const QStringList pieces = line.split('\t', Qt::SkipEmptyParts);
        if (pieces.size() != 3)
            continue;
        const auto x = decimal(pieces[1]);
        const auto y = decimal(pieces[2]);
        if (!x || !y)
            continue;
        // Keys are stored in composed form (NFC), since the same visible name can be spelled with
        // different code points. Every lookup in this cache has to normalize its name the same
        // way.
        cache.insert(pieces[0].normalized(QString::NormalizationForm_C), {*x, *y});
    }
    {
        QMutexLocker lock(&m_cacheLock);
        m_positionCache = cache;
    }
    log("konum onbellegi yenilendi: " + QString::number(cache.size()) + " oge");
}

// Only items lying directly on the desktop can have a position; deeper paths are left out. The
// result is keyed by the path exactly as the caller passed it, not by its standardized form, so
// callers look up with the same string.
Store::Positions Store::cachedPositions(const QStringList& paths) const
{
    Positions found;
    QMutexLocker lock(&m_cacheLock);
    if (m_positionCache.isEmpty())
        return found;
    for (const QString& p : paths) {
        const QString path = standardize(p);
        if (standardize(QFileInfo(path).path()) != m_desktop)
            continue;
        const QString key = lastComponent(path).normalized(QString::NormalizationForm_C);
        const auto it = m_positionCache.constFind(key);
        if (it != m_positionCache.constEnd())
            found.insert(p, it.value());
    }
    return found;
}

// Blocks its thread through the pauses and up to three rounds. Each round's output names the items
// that could not be placed, and only those go into the next: if 2 of 10 are named, the second
// round sends 2. No output at all ends the work at once.
void Store::setPositionsNow(const QList<Triple>& triples)
{
    QList<Triple> remaining = triples;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (remaining.isEmpty())
            break;
        pause(attempt == 0 ? 600 : 1200);
        const auto out = m_icons->setPositions(remaining, 30);
        if (!out)
            return;
        const QStringList failed = outputLines(*out);
        QList<Triple> next;
        for (const Triple& t : std::as_const(remaining)) {
            if (failed.contains(t.name))
                next << t;
        }
        remaining = next;
    }
    if (!remaining.isEmpty()) {
        QStringList names;
        for (const Triple& t : std::as_const(remaining))
            names << t.name;
        log("konumu geri yazilamayan: " + quotedList(names));
    }
}

// With wait, the caller's own thread does the work and the cache is not refreshed; without it, the
// work is queued and the cache is read again afterwards.
void Store::restoreDesktopPositions(const QList<Triple>& triples, bool wait)
{
    if (!m_icons->available())
        return;
    if (wait) {
        setPositionsNow(triples);
        return;
    }
    m_finder->async([this, triples] {
        setPositionsNow(triples);
        refreshPositions();
    });
}

std::optional<QDateTime> Store::savedLayoutDate() const
{
    const auto seconds = m_settings ? layoutDateSetting.find(*m_settings) : std::nullopt;
    if (!seconds)
        return std::nullopt;
    return BellyTime::toDate(*seconds);
}

// The refresh and the copy happen in one task, so the snapshot follows a fresh read; if that read
// fails, the earlier cache is what gets saved. Coordinates are written as strings because
// restoreLayout rejects a layout holding any other type.
void Store::saveLayout(std::function<void(int)> done)
{
    if (!m_settings || !m_icons->available()) {
        if (done)
            done(0);
        return;
    }
    m_finder->async([this, done] {
        refreshPositions();
        QHash<QString, QPair<int, int>> snapshot;
        {
            QMutexLocker lock(&m_cacheLock);
            snapshot = m_positionCache;
        }
        QJsonArray list;
        for (auto it = snapshot.begin(); it != snapshot.end(); ++it)
            list.append(QJsonArray{it.key(), QString::number(it.value().first), QString::number(it.value().second)});
        // An empty snapshot must not replace a layout saved earlier; done then receives 0.
        if (!list.isEmpty()) {
            layoutSetting.write(*m_settings, list);
            layoutDateSetting.write(*m_settings, BellyTime::now());
        }
        const int count = int(list.size());
        publish([done, count] {
            if (done)
                done(count);
        });
    });
}

// One entry that is no array, or one value that is no string, rejects the whole layout and done
// gets 0. An array of the wrong length only loses itself: [["a","10","20"],["b","5"]] restores
// just a. The count passed to done is the number of saved items still on the desktop, whether or
// not each could be placed.
void Store::restoreLayout(std::function<void(int)> done)
{
    const auto stored = m_settings ? layoutSetting.find(*m_settings) : std::nullopt;
    bool shaped = stored.has_value();
    if (stored) {
        for (const QJsonValue& entry : *stored) {
            if (!entry.isArray()) {
                shaped = false;
                break;
            }
            for (const QJsonValue& v : entry.toArray())
                shaped = shaped && v.isString();
        }
    }
    if (!m_icons->available() || !shaped) {
        if (done)
            done(0);
        return;
    }
    QList<Triple> saved;
    for (const QJsonValue& entry : *stored) {
        const QJsonArray a = entry.toArray();
        if (a.size() != 3)
            continue;
        saved << Triple{a[0].toString(), decimal(a[1].toString()).value_or(0), decimal(a[2].toString()).value_or(0)};
    }
    m_finder->async([this, saved, done] {
        QHash<QString, QString> onDesk;
        const QStringList names =
            QDir(m_desktop).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Saved names are in NFC form, while the folder may spell them otherwise. This maps the
        // NFC form to the real spelling, which is the one handed on to setPositionsNow.
        for (const QString& n : names)
            onDesk.insert(n.normalized(QString::NormalizationForm_C), n);
        QList<Triple> kept;
        for (const Triple& t : saved) {
            const auto it = onDesk.constFind(t.name);
            if (it != onDesk.constEnd())
                kept << Triple{it.value(), t.x, t.y};
        }
        setPositionsNow(kept);
        refreshPositions();
        const int count = int(kept.size());
        publish([done, count] {
            if (done)
                done(count);
        });
    });
}

// ---- demo stash ----

QString Store::stashDir() const
{
    return m_documents + "/Zumbak Tanıtım Saklama";
}

// Dot names do not count, so the index file alone does not make a stash.
bool Store::hasStash() const
{
    const QStringList names =
        QDir(stashDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& n : names) {
        if (!n.startsWith('.'))
            return true;
    }
    return false;
}

namespace {

// One malformed entry empties the whole result, including entries already read. The length of an
// entry is not checked here; unstashDesktop does that before using its fields.
QList<QStringList> readStashIndex(const QString& file)
{
    QList<QStringList> index;
    const AtomicFile::Contents in = AtomicFile::read(file, 16 * 1024 * 1024);
    if (!in.ok)
        return index;
    const QJsonDocument doc = QJsonDocument::fromJson(in.bytes);
    if (!doc.isArray())
        return index;
    for (const QJsonValue& entry : doc.array()) {
        if (!entry.isArray())
            return {};
        QStringList strings;
        for (const QJsonValue& v : entry.toArray()) {
            if (!v.isString())
                return {};
            strings << v.toString();
        }
        index << strings;
    }
    return index;
}

void writeStashIndex(const QString& file, const QList<QStringList>& index)
{
    QJsonArray array;
    for (const QStringList& entry : index)
        array.append(QJsonArray::fromStringList(entry));
    (void)AtomicFile::write(file, QJsonDocument(array).toJson(QJsonDocument::Compact), 0600);
}

} // namespace

// Runs synchronously: the caller waits until the moves are finished. QDir::Hidden is not asked
// for, so hidden items stay on the desktop. New records are appended to the index already there,
// which keeps an earlier stash restorable.
void Store::stashDesktop()
{
    m_work->sync([this] {
        const QStringList names =
            QDir(m_desktop).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
        if (names.isEmpty())
            return;
        const QString stash = stashDir();
        QDir().mkpath(stash);
        QStringList paths;
        for (const QString& n : names)
            paths << m_desktop + '/' + n;
        // Taken before the moves, because a cache refresh after them would no longer find these
        // items on the desktop.
        const Positions positions = cachedPositions(paths);
        const QString indexFile = stash + "/.konumlar.json";
        QList<QStringList> index = readStashIndex(indexFile);
        for (const QString& n : names) {
            const QString item = m_desktop + '/' + n;
            const Result<QString> target = FreeName::moveTo(item, stash + '/' + n);
            if (!target) {
                log("SAKLAMA tasinamadi: " + n + " " + target.error());
                continue;
            }
            const bool known = positions.contains(item);
            // The fields are stash name, desktop name, x and y. The stash name comes from the path
            // the move returned, as it may differ from the desktop name. An unknown position is
            // stored as two empty strings, which decimal later turns into nullopt, so no position
            // is set.
            index << QStringList{lastComponent(target.value()), n,
                                 known ? QString::number(positions.value(item).first) : QString(),
                                 known ? QString::number(positions.value(item).second) : QString()};
        }
        writeStashIndex(indexFile, index);
        log("SAKLAMA " + QString::number(names.size()) + " oge kenara alindi");
    });
}

void Store::unstashDesktop()
{
    m_work->async([this] {
        const QString stash = stashDir();
        QDir dir(stash);
        if (!dir.exists())
            return;
        const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const QString indexFile = stash + "/.konumlar.json";
        QList<QStringList> index = readStashIndex(indexFile);
        QList<Triple> triples;
        int back = 0;
        for (const QString& n : names) {
            if (n.startsWith('.'))
                continue;
            qsizetype entry = -1;
            for (qsizetype i = 0; i < index.size(); ++i) {
                // The length test comes first, as it guards every later access to fields 0 to 3.
                if (index[i].size() == 4 && index[i][0] == n) {
                    entry = i;
                    break;
                }
            }
            const QString deskName = entry >= 0 ? index[entry][1] : n;
            // A desktop name from the index must stay a plain name.
            const QString safeName = deskName.isEmpty() || deskName.contains('/') || deskName == QLatin1String("..")
                                         ? n
                                         : deskName;
            const Result<QString> target = FreeName::moveTo(stash + '/' + n, m_desktop + '/' + safeName);
            // An item that cannot be moved keeps its index entry, so a later call can still
            // restore its name and position.
            if (!target) {
                log("SAKLAMA geri konamadi: " + n + " " + target.error());
                continue;
            }
            ++back;
            if (entry >= 0) {
                // Read before removeAt, which shifts the following entries down into this place.
                const auto x = decimal(index[entry][2]);
                const auto y = decimal(index[entry][3]);
                if (x && y)
                    triples << Triple{lastComponent(target.value()), *x, *y};
                // Entries of items put back leave the index; the others stay.
                index.removeAt(entry);
            }
        }
        if (index.isEmpty())
            QFile::remove(indexFile);
        else
            writeStashIndex(indexFile, index);
        log("SAKLAMA " + QString::number(back) + " oge geri kondu");
        if (!triples.isEmpty())
            restoreDesktopPositions(triples, false);
    });
}

// "a, b, c" counts as 3. A failed listing and an empty one both give 0.
int Store::countNames(const std::optional<QString>& listing)
{
    if (!listing || listing->isEmpty())
        return 0;
    return int(listing->split(QStringLiteral(", ")).size());
}

// Polls up to 30 times until no more than the expected number of items is listed. done is called
// even when that never happens, and after the cache has been refreshed.
void Store::waitForFileManager(int expected, std::function<void()> done)
{
    m_finder->async([this, expected, done] {
        for (int poll = 0; poll < 30; ++poll) {
            const int count = countNames(m_icons->listNames(20));
            log("FINDER masaustunde " + QString::number(count) + " oge goruyor (beklenen en cok "
                + QString::number(expected) + ")");
            if (count <= expected)
                break;
            pause(1500);
        }
        refreshPositions();
        publish([done] {
            if (done)
                done();
        });
    });
}

// The pool task holds copies and no bare this; the object is reached only through report, which is
// run by onMain. At least one listing is made, even for zero tries. Without until, all tries are
// used, and done gets the last count either way.
void Store::watchFileManager(std::function<bool(int)> until, int tries, std::function<void(int)> done)
{
    const std::function<void(int)> report = guarded(this, [this, done](int count) {
        log("FINDER masaustunde " + QString::number(count) + " oge");
        if (done)
            done(count);
    });
    auto icons = m_icons;
    auto sleeper = pause;
    QThreadPool::globalInstance()->start([report, icons, sleeper, until, tries] {
        int count = 0;
        for (int i = 0; i < std::max(tries, 1); ++i) {
            count = countNames(icons->listNames(10));
            if (until && until(count))
                break;
            sleeper(350);
        }
        onMain([report, count] { report(count); });
    });
}
