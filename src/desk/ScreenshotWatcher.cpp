/*
 * Polls one folder and hands new screenshot files to a callback. start() records what is already
 * there; each scan() then takes the names it has not met before, tests them once by name, type and
 * age, and schedules a second look that reports those still present. Two sets of paths keep a file
 * from being judged twice: the known ones are rebuilt by each start(), the handled ones last as
 * long as the watcher.
 */
#include "desk/ScreenshotWatcher.h"

#include "frame/Timers.h"
#include "platform/FileOps.h"
#include "platform/FileStat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>

namespace {

// File names and beginnings both pass through here, so an "ö" stored as "o" plus a combining mark
// still matches the composed one. Composing comes last so that the result is in composed form
// whatever lower-casing does.
QString folded(const QString& text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

const QStringList& ScreenshotWatcher::builtInPrefixes()
{
    static const QStringList prefixes = [] {
        QStringList out;
        // The first nine are the classic ones; "capture d" takes both
        // apostrophes of French. Then the names GNOME gives in the other
        // languages of this program.
        for (const char* p : {"screenshot", "screen shot", "ekran resmi", "ekran görüntüsü", "ekran goruntusu",
                              "captura de pantalla", "bildschirmfoto", "capture d", "schermata", "captura de tela",
                              "captura de ecrã", "schermafbeelding", "снимок экрана", "スクリーンショット", "截图",
                              "螢幕擷圖", "스크린샷"})
            out << folded(QString::fromUtf8(p));
        return out;
    }();
    return prefixes;
}

QString ScreenshotWatcher::developerLog()
{
    if (qEnvironmentVariable("NOMLET_DEV") != QLatin1String("1") || !QFileInfo::exists(QDir::currentPath() + "/Sources"))
        return {};
    return QDir::currentPath() + "/izleme.log";
}

// The custom beginning is added to the built-in ones and does not replace them. An empty clock
// becomes the current UTC time.
ScreenshotWatcher::ScreenshotWatcher(QString folder, std::optional<QString> customPrefix, Timers& timers, Clock clock,
                                     QString logFile, QObject* parent)
    : QObject(parent)
    , m_folder(QDir::cleanPath(folder))
    , m_prefixes(builtInPrefixes())
    , m_timers(timers)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , m_logFile(std::move(logFile))
{
    // A blank beginning would match every name, and so eat every new file.
    if (customPrefix && !customPrefix->trimmed().isEmpty())
        m_prefixes << folded(*customPrefix);
}

void ScreenshotWatcher::start()
{
    // Ends an earlier poll first, so a second start() does not leave two running.
    stop();
    if (!m_logFile.isEmpty()) {
        // Committing without writing anything replaces the old log with an empty one.
        QSaveFile out(m_logFile);
        if (out.open(QIODevice::WriteOnly))
            out.commit();
    }
    // If the folder cannot be read, the known set stays empty. Everything in a folder that appears
    // later then counts as new, and the age test alone keeps old screenshots out.
    const std::optional<QStringList> entries = list();
    m_known.clear();
    for (const QString& name : entries.value_or(QStringList()))
        m_known.insert(m_folder + '/' + name);
    log("izleme basladi: " + m_folder + ", klasorde " + QString::number(entries ? entries->size() : 0) + " oge var");
    m_poll = new QObject(this);
    m_timers.schedule(QStringLiteral("screenshotPoll"), kPollMs, kPollMs, m_poll, [this] { scan(); });
}

void ScreenshotWatcher::stop()
{
    // Deleting null is harmless, so stop() may be called twice. The re-check hangs on the watcher
    // itself and not on this object, so it survives.
    delete m_poll;
}

std::optional<QStringList> ScreenshotWatcher::list()
{
    DIR* dir = ::opendir(QFile::encodeName(m_folder).constData());
    if (!dir) {
        // Copied at once, because the calls made for logging may overwrite errno.
        const int error = errno;
        log("KLASOR OKUNAMADI: " + m_folder + " -> " + QString::fromLocal8Bit(std::strerror(error)));
        // GNOME makes its folder at the first screenshot: a folder that is
        // not there yet is waited for, not a refusal.
        if (error != ENOENT && !m_deniedReported) {
            m_deniedReported = true;
            if (onAccessDenied)
                onAccessDenied(m_folder);
        }
        return std::nullopt;
    }
    QStringList names;
    while (const dirent* entry = ::readdir(dir)) {
        // Leaves out "." and ".." as well as hidden files.
        if (entry->d_name[0] != '.')
            names << QFile::decodeName(entry->d_name);
    }
    ::closedir(dir);
    // readdir() promises no order; sorting makes the order within a batch predictable.
    names.sort();
    return names;
}

void ScreenshotWatcher::scan()
{
    const std::optional<QStringList> entries = list();
    if (!entries)
        return;
    QStringList found;
    for (const QString& name : *entries) {
        const QString path = m_folder + '/' + name;
        if (m_known.contains(path) || m_handled.contains(path))
            continue;
        // Marked before the test, so a path that fails it is not looked at again, not even after a
        // restart.
        m_handled.insert(path);
        if (isScreenshot(path))
            found << path;
    }
    if (found.isEmpty())
        return;
    m_timers.schedule(QStringLiteral("screenshotRecheck"), kRecheckMs, 0, this, [this, found] {
        QStringList kept;
        QStringList quoted;
        for (const QString& path : found) {
            if (FileOps::exists(path)) {
                kept << path;
                quoted << '"' + QFileInfo(path).fileName() + '"';
            }
        }
        log("yenecek: [" + quoted.join(QStringLiteral(", ")) + ']');
        if (!kept.isEmpty() && onFound)
            onFound(kept);
    });
}

bool ScreenshotWatcher::isScreenshot(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QString plain = folded(name);
    bool named = false;
    for (const QString& prefix : std::as_const(m_prefixes)) {
        if (plain.startsWith(prefix)) {
            named = true;
            break;
        }
    }
    // Screenshots are files: a new folder, link or pipe never counts.
    const std::optional<FileStat> stat = FileStat::of(path);
    const bool file = stat && stat->type == FileStat::Type::File;
    // A file made 59.999 s ago gives 59999 < 60000 and is fresh; at exactly 60 s it no longer is.
    // A creation time ahead of the clock gives a negative number and counts as fresh.
    const bool fresh = stat && stat->created().msecsTo(m_clock()) < qint64(kFreshSeconds * 1000);
    log("yeni dosya: " + name + " | isaret: false | ad: " + flag(named) + " | taze: " + flag(fresh));
    return named && fresh && file;
}

void ScreenshotWatcher::log(const QString& line) const
{
    if (m_logFile.isEmpty())
        return;
    QFile out(m_logFile);
    if (out.open(QIODevice::WriteOnly | QIODevice::Append))
        out.write((line + '\n').toUtf8());
}
