#include "Store.h"
#include "platform/Paths.h"

#include "BellyTime.h"

#include "base/UsageStats.h"
#include "platform/AtomicFile.h"
#include "platform/FileOps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using FileOps::exists;

bool isDir(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString nameList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names)
        quoted << '"' + n + '"';
    return '[' + quoted.join(QStringLiteral(", ")) + ']';
}

using Paths::lastComponent;

// Every name in a folder, hidden ones included, sorted; readdir is much
// cheaper than QDir here, where each spat item lists its slot.
QStringList allEntries(const QString& dir, bool* ok = nullptr)
{
    QStringList names;
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    if (ok)
        *ok = d != nullptr;
    if (!d)
        return names;
    while (const dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names << QFile::decodeName(e->d_name);
    }
    ::closedir(d);
    names.sort();
    return names;
}

// A note is read whole: every byte but one final line feed, so that a
// folder name holding a line feed still names the right folder. Only a
// regular file of a path's size is a note.
QString readNote(const QString& path, bool* ok)
{
    const AtomicFile::Contents note = AtomicFile::read(path, 64 * 1024);
    *ok = note.ok;
    QByteArray bytes = note.bytes;
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

// Removes a partial copy this program left: a tree, never through a link.
void removeTree(const QString& path)
{
    const auto remove = [](const char* p, const struct stat*, int type, struct FTW*) {
        return type == FTW_DP ? ::rmdir(p) : ::unlink(p);
    };
    ::nftw(QFile::encodeName(path).constData(), remove, 16, FTW_DEPTH | FTW_PHYS);
}

// A note is created exclusively, without fsync: a killed process leaves it
// whole, and after a power loss an empty note only sends its item to the
// Desktop. Syncing two notes per item would make eating many times slower.
bool writeNote(const QString& path, const QByteArray& bytes, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (!ok && error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return ok;
}

// Only the slot's own notes. Anything else, a ".DS_Store" included, may be
// what was eaten.
const QStringList& disposable()
{
    static const QStringList names{QString::fromLatin1(Store::homeNote), QString::fromLatin1(Store::moveNote)};
    return names;
}

} // namespace

// ---- hidden flag: one line per name in the parent's ".hidden" ----

namespace {

QString hiddenFile(const QString& path)
{
    return QFileInfo(path).absolutePath() + "/.hidden";
}

bool rewriteHidden(const QString& file, const QStringList& lines)
{
    if (QFileInfo(file).isSymLink())
        return false;
    if (lines.isEmpty())
        return !exists(file) || QFile::remove(file);
    return AtomicFile::write(file, (lines.join('\n') + '\n').toUtf8()).ok();
}

QStringList hiddenLines(const QString& file, bool* ok)
{
    const AtomicFile::Contents in = AtomicFile::read(file, 16 * 1024 * 1024);
    *ok = in.ok || !in.exists;
    QStringList lines = QString::fromUtf8(in.bytes).split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

bool Store::setHidden(const QString& path)
{
    const QString name = lastComponent(standardize(path));
    if (name.isEmpty() || name.contains('\n') || name.contains('\r') || !exists(path))
        return false;
    bool ok = false;
    const QString file = hiddenFile(path);
    QStringList lines = hiddenLines(file, &ok);
    if (!ok)
        return false;
    if (lines.contains(name))
        return true;
    lines << name;
    return rewriteHidden(file, lines);
}

bool Store::clearHidden(const QString& path)
{
    const QString name = lastComponent(standardize(path));
    bool ok = false;
    const QString file = hiddenFile(path);
    QStringList lines = hiddenLines(file, &ok);
    if (!ok)
        return false;
    if (!lines.contains(name))
        return true;
    lines.removeAll(name);
    return rewriteHidden(file, lines);
}

bool Store::isHidden(const QString& path)
{
    bool ok = false;
    return hiddenLines(hiddenFile(path), &ok).contains(lastComponent(standardize(path)));
}

// ---- eating ----

namespace {

// QDir::tempPath() resolves every link on the way to $TMPDIR, a readlink per
// folder: asked once per item of an eat, it was most of the item's system
// calls. It changes only with the variable.
QString temporaryFolder()
{
    thread_local QByteArray variable;
    thread_local QString folder;
    const QByteArray now = qgetenv("TMPDIR");
    if (folder.isEmpty() || now != variable) {
        variable = now;
        folder = Store::standardize(QDir::tempPath());
    }
    return folder;
}

} // namespace

bool Store::isTemporary(const QString& path)
{
    const QString p = standardize(path);
    // The user's own folders are never temporary, even where the home itself
    // lies below the temporary folder (throw-away homes in tests and CI).
    const bool inTemp = isInside(p, temporaryFolder()) && !isInside(p, standardize(QDir::homePath()));
    return inTemp || p.startsWith(QLatin1String("/private/var/folders/"))
           || p.startsWith(QLatin1String("/var/folders/")) || p.contains(QLatin1String("/TemporaryItems/"))
           || p.contains(QLatin1String("/NSIRD_"));
}

bool Store::trustedPlace(const QString& path, bool newFolders)
{
    const QString home = standardize(Paths::home());
    if (path.contains(QChar(0)) || path != QDir::cleanPath(path) || !path.startsWith('/') || home == "/"
        || !path.startsWith(home + '/'))
        return false;
    const QStringList parts = path.mid(home.size() + 1).split('/');
    QString folder = home;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].startsWith('.'))
            return false;
        folder += '/' + parts[i];
        if (isDir(folder)) // lstat: a link is no folder here
            continue;
        // A missing folder is made plain; a file in the way fails the move
        // with the system's reason.
        if (!newFolders || QFileInfo(folder).isSymLink())
            return false;
    }
    // The home's own dot-files (~/.profile, ~/.bashrc) run at log-in.
    return !(parts.size() == 1 && parts.first().startsWith('.'));
}

void Store::eat(const QStringList& paths, std::function<void(QList<EatenFile>)> done)
{
    QStringList batch;
    for (const QString& p : paths)
        batch << standardize(p);
    if (m_usage) {
        m_usage->count(QStringLiteral("yeme"), int(batch.size()));
        m_usage->first(QStringLiteral("ilk_yeme"));
    }
    m_work->async([this, batch, done = std::move(done)] { eatBatch(batch, done); });
}

void Store::eatBatch(const QStringList& paths, std::function<void(QList<EatenFile>)> done)
{
    QStringList names;
    for (const QString& p : paths)
        names << lastComponent(p);
    log("yeme basladi: " + nameList(names));
    const Positions positions = cachedPositions(paths);
    log("konum bulunan: " + QString::number(positions.size()));
    const double now = BellyTime::now();
    const QString exe = QCoreApplication::instance() ? standardize(QCoreApplication::applicationFilePath()) : QString();

    QList<EatenFile> eaten;
    QStringList notEaten;
    QString reason;
    for (const QString& item : paths) {
        const QString name = lastComponent(item);
        if (isInside(item, m_belly) || isInside(item, m_cloud))
            continue;
        if (isInside(m_belly, item) || isInside(m_cloud, item)) {
            log("atlandi (karni iceriyor): " + name);
            continue;
        }
        if (!exe.isEmpty() && isInside(exe, item))
            continue;

        const QString home = isTemporary(item) ? m_desktop + '/' + name : item;
        const QString slot = belly(item) + '/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const QString dest = slot + '/' + name;

        QString error;
        bool moved = false;
        if (disposable().contains(name)) {
            // The slot's own note would stand in its place.
            error = QString::fromLocal8Bit(std::strerror(EEXIST));
        } else if (::mkdir(QFile::encodeName(slot).constData(), 0700) != 0 && !QDir().mkpath(slot)) {
            error = QString::fromLocal8Bit(std::strerror(errno));
        } else if (!writeNote(slot + '/' + homeNote, home.toUtf8(), &error)) {
            // the failure path below
        } else {
            writeNote(slot + '/' + moveNote, home.toUtf8(), nullptr);
            const Result<void> move = FileOps::moveNoReplace(item, dest);
            moved = move.ok();
            error = move.error();
        }

        if (moved) {
            ::unlink(QFile::encodeName(slot + '/' + moveNote).constData());
            EatenFile f;
            f.path = home;
            f.eatenAt = now;
            f.storedPath = dest;
            if (positions.contains(item)) {
                f.deskX = positions.value(item).first;
                f.deskY = positions.value(item).second;
            }
            eaten << f;
            publish([this, f] { addFile(f); });
            continue;
        }

        log("tasinamadi: " + name + " -> " + error);
        const bool beingWritten = error == QLatin1String(FileOps::kChangedWhileCopied);
        if (beingWritten)
            log("hala yaziliyor, yerinde birakildi: " + item);
        const bool somethingArrived = exists(dest);
        if (!somethingArrived)
            removeSlotIfEmpty(slot);
        const bool isApp = isDir(item) && QFileInfo(item).suffix().toLower() == QLatin1String("app");
        // Hidden or left alone, it did not reach the belly: the caller hears why.
        notEaten << name;
        if (reason.isEmpty())
            reason = error;
        if (!beingWritten && exists(item) && (!isDir(item) || isApp) && !somethingArrived && !name.startsWith('.')
            && setHidden(item)) {
            if (!recordMove(QStringLiteral("gizle"), item, item)) {
                // Hidden without a journal line it would stay hidden for good.
                clearHidden(item);
                continue;
            }
            EatenFile f;
            f.path = item;
            f.eatenAt = now;
            eaten << f;
            publish([this, f] { addFile(f); });
        }
    }

    log("yenen: " + QString::number(eaten.size()) + " / " + QString::number(paths.size()));
    publish([this, eaten, done, notEaten, reason] {
        record(QStringLiteral("ye"), eaten);
        if (!notEaten.isEmpty())
            emit stuck(notEaten, reason, true);
        if (done)
            done(eaten);
        nudgeFileManager();
    });
}

void Store::removeSlotIfEmpty(const QString& slot)
{
    if (!slot.startsWith(m_belly + '/') && !slot.startsWith(m_cloud + '/'))
        return;
    const QStringList entries = allEntries(slot);
    for (const QString& e : entries) {
        if (!disposable().contains(e)) {
            log("yuva bos degil, dokunulmadi: " + lastComponent(slot) + " " + nameList(entries));
            return;
        }
    }
    for (const QString& e : entries)
        ::unlink(QFile::encodeName(slot + '/' + e).constData());
    ::rmdir(QFile::encodeName(slot).constData());
}

void Store::adoptOrphans()
{
    QSet<QString> known;
    for (const EatenFile& f : std::as_const(m_files)) {
        if (f.storedPath)
            known << lastComponent(QFileInfo(*f.storedPath).path());
    }
    int adopted = 0;
    for (const QString& belly : {m_belly, m_cloud}) {
        QDir dir(belly);
        if (!dir.exists())
            continue;
        const QFileInfoList slotInfos = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
        for (const QFileInfo& slotInfo : slotInfos) {
            const QString slotName = slotInfo.fileName();
            if (known.contains(slotName) || !isUUID(slotName) || slotInfo.isSymLink() || !slotInfo.isDir())
                continue;
            const QString slot = slotInfo.absoluteFilePath();
            bool listed = false;
            const QStringList entries = allEntries(slot, &listed);
            if (!listed)
                continue;
            bool ok = false;
            QString home = readNote(slot + '/' + moveNote, &ok);
            if (!ok)
                home = readNote(slot + '/' + homeNote, &ok);
            if (!ok)
                home.clear();
            const QDateTime born = slotInfo.birthTime();
            const double eatenAt = born.isValid() ? BellyTime::fromDate(born) : BellyTime::now();
            for (const QString& entry : entries) {
                if (disposable().contains(entry))
                    continue;
                if (FileOps::isPartialCopy(entry)) {
                    // A copy across file systems cut short: the original was
                    // never touched, so the half copy is ours to drop.
                    if (!home.isEmpty() && exists(home)) {
                        removeTree(slot + '/' + entry);
                        log("yarim kopya kaldirildi, asli yerinde: " + home);
                    } else {
                        log("yarim kopya, asli bulunamadi, dokunulmadi: " + slotName + "/" + entry);
                    }
                    continue;
                }
                // The slot lies in a folder others can write (a synced
                // Documents): its note is followed only to a safe place.
                QString target = home.isEmpty() ? QString() : QFileInfo(home).path() + '/' + entry;
                if (!home.isEmpty() && !trustedPlace(target)) {
                    log("gecersiz not, masaustune donecek: " + slotName + " " + home);
                    target.clear();
                }
                if (target.isEmpty())
                    target = m_desktop + '/' + entry;
                if (exists(target))
                    log("uyari: " + entry + " hem karinda hem eski yerinde var; karindaki kopya eksik olabilir");
                EatenFile f;
                f.path = target;
                f.eatenAt = eatenAt;
                f.storedPath = slot + '/' + entry;
                f.adopted = true;
                m_files << f;
                ++adopted;
            }
            QFile::remove(slot + '/' + moveNote);
        }
    }
    if (adopted > 0) {
        log("sahipsiz bulunan ve karna geri alinan: " + QString::number(adopted));
        save();
    }
}

std::optional<QString> Store::rename(const EatenFile& file, const QString& newName)
{
    if (!file.storedPath)
        return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[/:\\n]"));
    QString cleaned = newName.split(separators).join(' ');
    // Horizontal white space only, at both ends.
    const auto horizontal = [](QChar c) { return c == '\t' || c.category() == QChar::Separator_Space; };
    while (!cleaned.isEmpty() && horizontal(cleaned.front()))
        cleaned.remove(0, 1);
    while (!cleaned.isEmpty() && horizontal(cleaned.back()))
        cleaned.chop(1);
    if (cleaned.isEmpty())
        return std::nullopt;

    const QString storedName = lastComponent(*file.storedPath);
    const int dot = storedName.lastIndexOf('.');
    const QString ext = dot > 0 && dot < storedName.size() - 1 ? storedName.mid(dot + 1) : QString();
    if (!ext.isEmpty() && cleaned.toLower().endsWith('.' + ext.toLower()))
        cleaned.chop(ext.size() + 1);
    const QString finalName = ext.isEmpty() ? cleaned : cleaned + '.' + ext;
    // A dot name would read as one of the slot's own notes and could be
    // cleared away with them.
    if (finalName.startsWith('.') || cleaned.isEmpty())
        return std::nullopt;

    const QString slot = QFileInfo(*file.storedPath).path();
    const QString dest = slot + '/' + finalName;
    if (exists(dest))
        return std::nullopt;
    const Result<void> moved = FileOps::moveNoReplace(*file.storedPath, dest);
    if (!moved) {
        log("ad degistirilemedi: " + file.name() + " -> " + moved.error());
        return std::nullopt;
    }
    const QString newHome = QFileInfo(file.path).path() + '/' + finalName;
    (void)AtomicFile::write(slot + '/' + homeNote, newHome.toUtf8(), 0600); // a lost note comes back at start
    for (EatenFile& f : m_files) {
        if (f.id() == file.id()) {
            f.path = newHome;
            f.storedPath = dest;
            f.eatenAt = file.eatenAt;
            f.deskX = file.deskX;
            f.deskY = file.deskY;
            break;
        }
    }
    emit filesChanged();
    save();
    return finalName;
}
