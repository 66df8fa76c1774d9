#include "Store.h"

#include "BellyJson.h"
#include "BellyTime.h"

#include "base/Lang.h"
#include "base/Plural.h"
#include "platform/AtomicFile.h"
#include "platform/FileOps.h"
#include "platform/FreeName.h"
#include "platform/LogFile.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <unistd.h>


namespace {

using FileOps::exists;

// Private files of the store: written whole or not at all, readable by the user only.
bool writeAtomic(const QString& path, const QByteArray& bytes)
{
    return AtomicFile::write(path, bytes, 0600).ok();
}

constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

bool Store::isInside(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (folder == QLatin1String("/"))
        return path.startsWith('/');
    return path == folder || path.startsWith(folder + '/');
}

QString Store::standardize(const QString& path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

bool Store::isUUID(const QString& name)
{
    static const QRegularExpression re(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return re.match(name).hasMatch();
}

Store::Store(std::optional<QString> baseDir, std::optional<QString> cloudBelly, std::optional<QString> desktop,
             std::shared_ptr<DesktopIcons> icons, QObject* parent)
    : QObject(parent)
    , m_icons(std::move(icons))
    , m_finder(std::make_unique<SerialQueue>(QStringLiteral("zumbak.finder")))
    , m_work(std::make_unique<SerialQueue>(QStringLiteral("zumbak.dosya-isleri")))
    , m_journal(std::make_unique<SerialQueue>(QStringLiteral("zumbak.hareketler")))
{
    pause = [](int ms) { QThread::msleep(ulong(ms)); };
    startUp(baseDir, cloudBelly, desktop);
}

Store::~Store()
{
    // Finish queued file work; its main-thread halves see the store gone.
    // Dropped off the main thread, the store would go while those halves
    // run there: it waits for them first.
    if (!onMainThread())
        waitUntilIdle();
    if (m_refreshTimer)
        m_refreshTimer->stop();
    m_work.reset();
    m_finder.reset();
    m_journal.reset();
}

void Store::startUp(const std::optional<QString>& baseDir, const std::optional<QString>& cloudBelly,
                    const std::optional<QString>& desktop)
{
    m_statusFile = !baseDir.has_value();
    m_base = standardize(baseDir.value_or(Paths::dataDir()));
    m_belly = m_base + "/Karin";
    m_desktop = standardize(desktop.value_or(Paths::desktop()));
    m_documents = standardize(Paths::documents());
    m_userDesktop = standardize(Paths::desktop());
    if (cloudBelly) {
        m_cloud = standardize(*cloudBelly);
    } else {
        const QString turkish = m_documents + "/Zumbakın Karnı";
        const QString english = m_documents + "/Zoraduz Uravo";
        if (QFileInfo(turkish).isDir())
            m_cloud = turkish;
        else if (QFileInfo(english).isDir())
            m_cloud = english;
        else
            m_cloud = Lang::isEnglish() ? english : turkish;
    }
    if (!m_icons) {
        auto none = std::make_shared<NullDesktopIcons>();
        none->desktopDir = m_desktop;
        m_icons = none;
    }
    // The backend may outlive the store (a watch still polling): it keeps
    // only the log's path.
    m_icons->log = [file = logURL()](const QString& line) { appendLogLine(file, line); };

    Paths::makePrivateDir(m_base);
    QDir().mkpath(m_belly);
    QFile::setPermissions(m_belly, kPrivate | QFileDevice::ExeOwner);
    QDir().mkpath(m_cloud);

    loadFiles();
    loadMoves();
    adoptOrphans();
    backfillNotes();
    writeRescueKit();
    (void)writeMovesNow(); // the next write carries it
    if (m_icons->available())
        scheduleRefresh(1500);
    loadHistory();
}

// A file that exists but does not decode is kept under a free name beside
// it, so that the next write does not replace what it may still hold.
void Store::setAside(const QString& path)
{
    const QFileInfo info(path);
    const QString wanted = info.absolutePath() + '/' + info.completeBaseName() + "-bozuk."
                           + info.suffix();
    const Result<QString> moved = FreeName::moveTo(path, wanted);
    if (moved)
        log("okunamayan dosya kenara alindi: " + info.fileName() + " -> " + QFileInfo(moved.value()).fileName());
    else
        log("okunamayan dosya kenara alinamadi: " + info.fileName() + " -> " + moved.error());
}

// The bytes of one of the store's files; nothing when it is absent. What
// holds the name but cannot be read as a file (a FIFO, a folder, no right
// to read) is set aside, so that the start goes on and the next write
// cannot replace it.
std::optional<QByteArray> Store::readState(const QString& path)
{
    const AtomicFile::Contents in = AtomicFile::read(path);
    if (!in.exists)
        return std::nullopt;
    if (!in.ok) {
        setAside(path);
        return std::nullopt;
    }
    return in.bytes;
}

void Store::loadFiles()
{
    const std::optional<QByteArray> bytes = readState(saveURL());
    if (!bytes)
        return;
    const auto files = BellyJson::decodeAll<EatenFile>(*bytes);
    if (!files) {
        setAside(saveURL());
        return;
    }
    for (const EatenFile& f : *files) {
        if (exists(f.location()))
            m_files << f;
    }
}

void Store::loadMoves()
{
    const bool there = exists(movesURL());
    const std::optional<QByteArray> bytes = readState(movesURL());
    const auto moves = bytes ? BellyJson::decodeAll<Move>(*bytes) : std::nullopt;
    if (!moves) {
        if (bytes)
            setAside(movesURL());
        // The rescue script's copy was written from the same journal, which
        // the start is about to write anew.
        if (there && exists(movesTsvURL()))
            setAside(movesTsvURL());
        return;
    }
    bool settled = false;
    for (Move m : *moves) {
        // The program stopped between a move's intent and its end: what is
        // on disk tells whether the move was made.
        if (m.pending) {
            settled = true;
            m.pending = false;
            if (!exists(m.to) && exists(m.from)) {
                // Only a folder the program made for the move, and only empty.
                if (m.createdDir && isInside(m.to, *m.createdDir))
                    ::rmdir(QFile::encodeName(*m.createdDir).constData());
                log("yapilmamis tasima kaydi birakildi " + m.kind + ": " + m.from + " -> " + m.to);
                continue;
            }
            log("yarim kalan tasima kaydi tamamlandi " + m.kind + ": " + m.from + " -> " + m.to);
        }
        // A target whose folder is missing may sit on a volume that is not
        // mounted now: keep it for when it is back.
        if (exists(m.to) || !exists(QFileInfo(m.to).absolutePath()))
            m_moves << m;
    }
    if (settled)
        saveMoves();
}

void Store::loadHistory()
{
    const std::optional<QByteArray> bytes = readState(historyURL());
    if (!bytes)
        return;
    const auto history = BellyJson::decodeAll<Bite>(*bytes);
    if (!history) {
        setAside(historyURL());
        return;
    }
    m_history = *history;
}

void Store::backfillNotes()
{
    for (const EatenFile& f : std::as_const(m_files)) {
        if (!f.storedPath)
            continue;
        const QString note = QFileInfo(*f.storedPath).absolutePath() + '/' + homeNote;
        if (!exists(note))
            (void)FileOps::createExclusive(note, f.path.toUtf8(), 0600); // the next start tries again
    }
}

QList<Move> Store::moves() const
{
    QMutexLocker lock(&m_movesLock);
    return m_moves;
}

void Store::publish(std::function<void()> fn)
{
    ++m_published;
    // Counted down after `fn`: what it posts in turn is counted first.
    onMain(this, [this, fn = std::move(fn)] {
        fn();
        --m_published;
    });
}

bool Store::onMainThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void Store::requestSave()
{
    // Many items of one batch land in a row: one write covers them all.
    if (m_savePending)
        return;
    m_savePending = true;
    publish([this] {
        m_savePending = false;
        save();
    });
}

void Store::addFile(const EatenFile& file)
{
    m_files << file;
    emit filesChanged();
    requestSave();
}

void Store::save()
{
    writeAtomic(saveURL(), BellyJson::array(m_files));
    if (m_statusFile)
        writeAtomic(m_base + "/durum.txt", report().toUtf8());
}

void Store::record(const QString& kind, const QList<EatenFile>& records)
{
    if (records.isEmpty())
        return;
    Bite bite;
    bite.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    bite.date = BellyTime::now();
    bite.kind = kind;
    for (const EatenFile& f : records) {
        bite.names << f.name();
        bite.ids << f.id();
    }
    m_history.prepend(bite);
    while (m_history.size() > kHistoryLimit)
        m_history.removeLast();
    emit historyChanged();
    writeAtomic(historyURL(), BellyJson::array(m_history));
}

namespace {

Move newMove(const QString& kind, const QString& from, const QString& to, const std::optional<QString>& createdDir)
{
    Move m;
    m.date = BellyTime::now();
    m.kind = kind;
    m.from = Store::standardize(from);
    m.to = Store::standardize(to);
    if (createdDir)
        m.createdDir = Store::standardize(*createdDir);
    return m;
}

} // namespace

Result<void> Store::journalMove(const Move& m)
{
    {
        QMutexLocker lock(&m_movesLock);
        m_moves << m;
    }
    // A move that only memory knows of could not be undone after a restart.
    Result<void> written;
    if (!m_journal || m_journal->isCurrent())
        written = writeMovesNow();
    else
        m_journal->sync([&] { written = writeMovesNow(); });
    if (!written) {
        {
            QMutexLocker lock(&m_movesLock);
            const qsizetype at = m_moves.lastIndexOf(m);
            if (at >= 0)
                m_moves.removeAt(at);
        }
        log("TASIMA KAYDI YAZILAMADI " + m.kind + ": " + m.from + " -> " + m.to + " (" + written.error() + ")");
        return written;
    }
    return {};
}

Result<void> Store::recordMove(const QString& kind, const QString& from, const QString& to,
                               const std::optional<QString>& createdDir)
{
    Move m = newMove(kind, from, to, createdDir);
    const Positions found = cachedPositions({m.from});
    if (found.contains(m.from)) {
        m.deskX = found.value(m.from).first;
        m.deskY = found.value(m.from).second;
    }
    const Result<void> written = journalMove(m);
    if (written)
        log("TASIMA KAYDI " + kind + ": " + m.from + " -> " + m.to);
    return written;
}

Result<Move> Store::beginMove(const QString& kind, const QString& from, const QString& to,
                              const std::optional<QString>& createdDir)
{
    Move m = newMove(kind, from, to, createdDir);
    const Positions found = cachedPositions({m.from});
    if (found.contains(m.from)) {
        m.deskX = found.value(m.from).first;
        m.deskY = found.value(m.from).second;
    }
    m.pending = true;
    const Result<void> written = journalMove(m);
    if (!written)
        return Failure{written.error()};
    return m;
}

void Store::endMove(const Move& intent, bool moved)
{
    {
        QMutexLocker lock(&m_movesLock);
        const qsizetype at = m_moves.lastIndexOf(intent);
        if (at < 0)
            return;
        if (moved)
            m_moves[at].pending = false;
        else
            m_moves.removeAt(at);
    }
    // Should this write fail, the next start still finds the intent and
    // settles it by what is on disk.
    Result<void> written;
    if (!m_journal || m_journal->isCurrent())
        written = writeMovesNow();
    else
        m_journal->sync([&] { written = writeMovesNow(); });
    const QString line = intent.kind + ": " + intent.from + " -> " + intent.to;
    if (!written)
        log("TASIMA KAYDI TAMAMLANAMADI " + line + " (" + written.error() + ")");
    else
        log((moved ? "TASIMA KAYDI " : "TASIMA YAPILMADI ") + line);
}

void Store::saveMoves()
{
    // The journal files have one writer, a queue of their own (so that a long
    // eating batch does not hold a journal write back), which always writes
    // the journal as it is then: no older copy can land after a newer one.
    if (!m_journal || m_journal->isCurrent())
        (void)writeMovesNow();
    else
        m_journal->async([this] { (void)writeMovesNow(); });
}

Result<void> Store::writeMovesNow()
{
    QList<Move> copy;
    {
        QMutexLocker lock(&m_movesLock);
        copy = m_moves;
    }
    const Result<void> json = AtomicFile::write(movesURL(), BellyJson::array(copy), 0600);
    // The rescue script splits lines at tabs and line feeds: a path holding
    // either cannot travel in this file (the JSON journal keeps it).
    QByteArray tsv;
    for (const Move& m : std::as_const(copy)) {
        const auto unsafe = [](const QString& p) { return p.contains('\t') || p.contains('\n') || p.contains('\r'); };
        if (unsafe(m.kind) || unsafe(m.from) || unsafe(m.to))
            continue;
        tsv += (m.kind + '\t' + m.from + '\t' + m.to + '\n').toUtf8();
    }
    // The program undoes from the JSON journal; the rescue script's copy
    // follows at the next write.
    (void)writeAtomic(movesTsvURL(), tsv);
    return json;
}

void Store::log(const QString& message) const
{
    appendLogLine(logURL(), message);
}

void Store::appendLogLine(const QString& file, const QString& message)
{
    LogFile::append(file, (QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + "  " + message + '\n').toUtf8());
}

QString Store::report() const
{
    QString text = "Karında " + QString::number(m_files.size()) + " dosya var.\n";
    for (const EatenFile& f : m_files) {
        text += QString(exists(f.location()) ? "DURUYOR" : "YOK    ") + "  " + f.name() + "  (eski yeri: "
                + QFileInfo(f.path).path() + ")\n";
    }
    return text;
}

QList<EatenFile> Store::remaining(const Bite& bite) const
{
    const QSet<QString> ids(bite.ids.begin(), bite.ids.end());
    QList<EatenFile> out;
    for (const EatenFile& f : m_files) {
        if (ids.contains(f.id()))
            out << f;
    }
    return out;
}

QString Store::belly(const QString& itemPath) const
{
    const QString p = standardize(itemPath);
    // Strictly inside: the Desktop or Documents folder itself is no cloud item.
    if (p.startsWith(m_desktop + '/') || p.startsWith(m_documents + '/')
        || p.startsWith(m_userDesktop + '/'))
        return m_cloud;
    return m_belly;
}

QString Store::freeURL(const QString& path)
{
    return FreeName::find(path);
}

void Store::waitUntilIdle()
{
    if (onMainThread()) {
        settle(0);
        return;
    }
    // Off the main thread: until the queues are idle and every main-thread
    // half has run, those it posts in turn (the coalesced save) included.
    const auto queuesIdle = [this] {
        m_work->waitUntilIdle();
        m_journal->waitUntilIdle();
    };
    for (;;) {
        queuesIdle();
        if (m_published.load() == 0) {
            // A half that ran meanwhile may have queued work of its own.
            queuesIdle();
            if (m_published.load() == 0)
                return;
        }
        QSemaphore done;
        onMain([&done] { done.release(); });
        done.acquire();
    }
}

void Store::settle(int runLoopMs)
{
    m_work->waitUntilIdle();
    m_journal->waitUntilIdle();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    QElapsedTimer clock;
    clock.start();
    do {
        // Work posted by the handlers themselves (the coalesced save) runs too.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents();
        if (runLoopMs > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (clock.elapsed() < runLoopMs);
}

void Store::scheduleRefresh(int delayMs)
{
    if (!m_refreshTimer) {
        m_refreshTimer = new QTimer(this);
        m_refreshTimer->setSingleShot(true);
        connect(m_refreshTimer, &QTimer::timeout, this, [this] {
            m_finder->async([this] {
                refreshPositions();
                publish([this] { scheduleRefresh(120000); });
            });
        });
    }
    m_refreshTimer->start(delayMs);
}

QString Store::safetySummary() const
{
    const int n = int(m_files.size());
    int p = 0;
    for (const EatenFile& f : m_files)
        p += exists(f.location()) ? 1 : 0;
    const int m = int(moves().size());
    const QString ns = QString::number(n);
    const QString ps = QString::number(p);
    QStringList lines;
    // Two counts, each with its own form: "2 files in the belly; 1 is safely there."
    lines << Plural::pick(n, L("Karında \\(n) dosya var;", "\\(n) file in the belly;", {ns}),
                          L("Karında \\(n) dosya var;", "\\(n) files in the belly;", {ns}))
                 + ' '
                 + Plural::pick(p, L("\\(p) tanesi yerinde duruyor.", "\\(p) is safely there.", {ps}),
                                L("\\(p) tanesi yerinde duruyor.", "\\(p) are safely there.", {ps}));
    if (p < n)
        lines << L("Bulunamayan: \\(missing)", "Missing: \\(missing)", {QString::number(n - p)});
    lines << L("Geri alınabilir taşıma: \\(m)", "Moves that can be undone: \\(m)", {QString::number(m)});
    lines << L("Nomlet hiçbir dosyayı silmez. Kurtarma seti: Belgeler › \\(folder)",
               "Nomlet never deletes files. Rescue kit: Documents › \\(folder)", {QFileInfo(m_cloud).fileName()});
    return lines.join('\n');
}
