#include "Defaults.h"

#include "AtomicFile.h"
#include "FileOps.h"
#include "Json.h"
#include "Paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <cmath>
#include <cstdlib>

namespace {

// How deep `value` nests, counting itself; stops counting past `limit`.
int depth(const QJsonValue& value, int limit)
{
    if (limit < 0)
        return 1;
    int inner = 0;
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            inner = std::max(inner, depth(item, limit - 1));
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            inner = std::max(inner, depth(it.value(), limit - 1));
    } else {
        return 0;
    }
    return inner + 1;
}

qsizetype skipBlanks(const QByteArray& text, qsizetype at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        ++at;
    return at;
}

// The end of the string that starts with the quote at `at`, -1 when it never ends.
qsizetype stringEnd(const QByteArray& text, qsizetype at)
{
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '"')
            return at + 1;
    }
    return -1;
}

// The members of a file whose top-level object the parser refused for its
// depth, each parsed on its own: a member too deep to parse is left out and
// the rest kept. Nothing when the text is not an object of members.
std::optional<QJsonObject> shallowMembers(const QByteArray& text, QStringList* dropped)
{
    qsizetype at = skipBlanks(text, 0);
    if (at >= text.size() || text[at] != '{')
        return std::nullopt;
    QJsonObject out;
    at = skipBlanks(text, at + 1);
    if (at < text.size() && text[at] == '}')
        return skipBlanks(text, at + 1) == text.size() ? std::optional(out) : std::nullopt;
    while (at < text.size()) {
        if (text[at] != '"')
            return std::nullopt;
        const qsizetype keyEnd = stringEnd(text, at);
        if (keyEnd < 0)
            return std::nullopt;
        const QJsonDocument keyDoc = QJsonDocument::fromJson('[' + text.mid(at, keyEnd - at) + ']');
        if (!keyDoc.isArray() || !keyDoc.array().at(0).isString())
            return std::nullopt;
        const QString key = keyDoc.array().at(0).toString();
        at = skipBlanks(text, keyEnd);
        if (at >= text.size() || text[at] != ':')
            return std::nullopt;
        const qsizetype start = at + 1;
        int nesting = 0;
        for (at = start; at < text.size(); ++at) {
            const char c = text[at];
            if (c == '"') {
                at = stringEnd(text, at);
                if (at < 0)
                    return std::nullopt;
                --at;
            } else if (c == '{' || c == '[') {
                ++nesting;
            } else if (c == '}' || c == ']') {
                if (nesting == 0)
                    break;
                --nesting;
            } else if (c == ',' && nesting == 0) {
                break;
            }
        }
        if (at >= text.size())
            return std::nullopt;
        QJsonParseError error;
        const QJsonDocument value = QJsonDocument::fromJson('[' + text.mid(start, at - start) + ']', &error);
        if (error.error == QJsonParseError::NoError && value.isArray())
            out.insert(key, value.array().at(0));
        else if (error.error == QJsonParseError::DeepNesting)
            *dropped << key;
        else
            return std::nullopt;
        if (text[at] == '}')
            return skipBlanks(text, at + 1) == text.size() ? std::optional(out) : std::nullopt;
        if (text[at] != ',')
            return std::nullopt;
        at = skipBlanks(text, at + 1);
    }
    return std::nullopt;
}

// The whole object put in place of `file`, or nothing changed on disk.
bool writeSettingsFile(const QString& file, const QJsonObject& values, QString* error)
{
    if (!Paths::makePrivateDir(QFileInfo(file).absolutePath(), error))
        return false;
    const Result<void> written =
        AtomicFile::write(file, QJsonDocument(values).toJson(QJsonDocument::Indented), 0600, AtomicFile::Links::follow);
    *error = written.error();
    return written.ok();
}

const char kBlockedError[] = "the settings file could not be read, so it is left alone";

} // namespace

Defaults& Defaults::standard()
{
    static Defaults* instance = [] {
        auto* made = new Defaults(standardFile());
        // It lives as long as the process: its write timer runs on the main
        // thread, whichever thread asked first.
        if (QCoreApplication* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        // Also a program that ends without quitting its event loop keeps
        // its last changes.
        std::atexit([] { standard().flush(); });
        return made;
    }();
    return *instance;
}

QString Defaults::standardFile()
{
    return Paths::configDir() + "/ayarlar.json";
}

Defaults::Defaults(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_file(filePath)
{
}

Defaults::~Defaults()
{
    if (m_writer)
        m_writer->waitForDone();
    flush();
}

void Defaults::useFile(const QString& filePath)
{
    QMutexLocker writing(&m_writeMutex);
    // What is pending belongs to the file it was made for; a change made
    // meanwhile waits for the switch, so it lands in one of the two.
    QMutexLocker lock(&m_mutex);
    if (m_written != m_changes && !saveLocked())
        qWarning("Defaults: could not write %s: %s", qPrintable(m_file), qPrintable(m_writeError));
    m_file = filePath;
    m_loaded = false;
    m_stored = {};
    m_written = m_changes;
}

QString Defaults::file() const
{
    QMutexLocker lock(&m_mutex);
    return m_file;
}

void Defaults::loadLocked() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_stored = {};
    m_blocked = false;
    // Left by a save that was stopped half-way.
    AtomicFile::removeLeftovers(m_file);
    const AtomicFile::Contents in = AtomicFile::read(m_file);
    if (!in.exists)
        return;
    if (!in.ok && !in.notAFile) {
        // Unreadable for now: never replace what we could not read.
        m_blocked = true;
        qWarning("Defaults: cannot read %s: %s", qPrintable(m_file), qPrintable(in.error));
        return;
    }
    // Something that is no file (a FIFO, a folder) is set aside like a
    // broken file: waiting on it would hang the start.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(in.bytes, &error);
    if (in.ok && error.error == QJsonParseError::NoError && doc.isObject()) {
        m_stored = doc.object();
        return;
    }
    // One value nested too deep for the parser costs only itself.
    QStringList dropped;
    const std::optional<QJsonObject> kept = in.ok && error.error == QJsonParseError::DeepNesting
                                                ? shallowMembers(in.bytes, &dropped)
                                                : std::nullopt;
    // Keep what the user had: set the broken file aside under a free name
    // and start empty, so that the next save cannot overwrite it.
    for (int n = 1;; ++n) {
        const QString aside = m_file + ".bozuk" + (n == 1 ? QString() : QString::number(n));
        if (QFileInfo::exists(aside))
            continue;
        if (FileOps::moveNoReplace(m_file, aside)) {
            if (kept) {
                qWarning("Defaults: left out settings nested too deep: %s", qPrintable(dropped.join(", ")));
                m_stored = *kept;
                ++m_changes;
                saveLocked();
            }
            return;
        }
        if (!QFileInfo::exists(aside))
            break;
    }
    // It could not be set aside: leave it alone and keep changes in memory only.
    m_blocked = true;
    qWarning("Defaults: %s is not a JSON object and could not be set aside", qPrintable(m_file));
}

bool Defaults::saveLocked() const
{
    if (m_blocked) {
        m_writeError = QString::fromLatin1(kBlockedError);
        return false;
    }
    if (!writeSettingsFile(m_file, m_stored, &m_writeError))
        return false;
    m_written = m_changes;
    return true;
}

void Defaults::flush()
{
    QMutexLocker writing(&m_writeMutex);
    writePending();
}

// The values are taken under the lock and written outside it, so that
// reads and changes go on while the disk syncs.
void Defaults::writePending()
{
    QJsonObject values;
    QString file;
    quint64 changes = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (m_written == m_changes)
            return;
        if (m_blocked) {
            m_writeError = QString::fromLatin1(kBlockedError);
            qWarning("Defaults: could not write %s: %s", qPrintable(m_file), qPrintable(m_writeError));
            return;
        }
        values = m_stored;
        file = m_file;
        changes = m_changes;
    }
    QString error;
    const bool written = writeSettingsFile(file, values, &error);
    QMutexLocker lock(&m_mutex);
    m_writeError = error;
    // Changes made during the write are still pending; their timer runs.
    if (written)
        m_written = changes;
    else
        qWarning("Defaults: could not write %s: %s", qPrintable(file), qPrintable(error));
}

void Defaults::schedule()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || thread() != app->thread()) {
        // No event loop runs a timer for it (no application, or an object
        // of a worker thread, which is also destroyed there): written at once.
        flush();
        return;
    }
    if (QThread::currentThread() == thread())
        startTimer();
    else
        QMetaObject::invokeMethod(this, &Defaults::startTimer, Qt::QueuedConnection);
}

void Defaults::startTimer()
{
    if (!m_quitHooked) {
        m_quitHooked = true;
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Defaults::flush,
                Qt::DirectConnection);
    }
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        m_timer->setInterval(kWriteDelayMs);
        connect(m_timer, &QTimer::timeout, this, &Defaults::writeInBackground);
    }
    // Not restarted by later changes: a steady stream is still written
    // every half second.
    if (!m_timer->isActive())
        m_timer->start();
}

void Defaults::writeInBackground()
{
    if (!m_writer) {
        m_writer = new QThreadPool(this);
        m_writer->setMaxThreadCount(1);
        m_writer->setObjectName(QStringLiteral("settings writer"));
    }
    m_writer->start([this] { flush(); });
}

QString Defaults::writeError() const
{
    QMutexLocker lock(&m_mutex);
    return m_writeError;
}

void Defaults::registerDefaults(const QJsonObject& values)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = values.begin(); it != values.end(); ++it)
        m_registered.insert(it.key(), it.value());
}

QJsonValue Defaults::value(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    loadLocked();
    if (m_stored.contains(key))
        return m_stored.value(key);
    if (m_registered.contains(key))
        return m_registered.value(key);
    return QJsonValue(QJsonValue::Undefined);
}

bool Defaults::contains(const QString& key) const
{
    return !value(key).isUndefined();
}

bool Defaults::isStored(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    loadLocked();
    return m_stored.contains(key);
}

std::optional<bool> Defaults::boolean(const QString& key) const
{
    const QJsonValue v = value(key);
    if (v.isBool())
        return v.toBool();
    return std::nullopt;
}

std::optional<QString> Defaults::string(const QString& key) const
{
    const QJsonValue v = value(key);
    if (v.isString())
        return v.toString();
    return std::nullopt;
}

std::optional<double> Defaults::number(const QString& key) const
{
    const QJsonValue v = value(key);
    if (v.isDouble())
        return v.toDouble();
    return std::nullopt;
}

std::optional<qint64> Defaults::integer(const QString& key) const
{
    return jsonInteger(value(key));
}

std::optional<QStringList> Defaults::stringList(const QString& key) const
{
    return jsonStringList(value(key));
}

std::optional<QJsonArray> Defaults::array(const QString& key) const
{
    const QJsonValue v = value(key);
    if (v.isArray())
        return v.toArray();
    return std::nullopt;
}

std::optional<QJsonObject> Defaults::object(const QString& key) const
{
    const QJsonValue v = value(key);
    if (v.isObject())
        return v.toObject();
    return std::nullopt;
}

void Defaults::set(const QString& key, const QJsonValue& value)
{
    if (value.isUndefined()) {
        remove(key);
        return;
    }
    if (depth(value, kMaxDepth) > kMaxDepth) {
        qWarning("Defaults: %s is nested too deep to be kept", qPrintable(key));
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        loadLocked();
        if (m_stored.contains(key) && m_stored.value(key) == value)
            return;
        m_stored.insert(key, value);
        ++m_changes;
    }
    schedule();
    emit changed(key);
}

void Defaults::remove(const QString& key)
{
    {
        QMutexLocker lock(&m_mutex);
        loadLocked();
        if (!m_stored.contains(key))
            return;
        m_stored.remove(key);
        ++m_changes;
    }
    schedule();
    emit changed(key);
}

// Its meta-object here rather than in the folder's one moc object, so that
// a program that reads settings does not link every other class of the
// folder (the hot keys, the X connection, logind) with it.
#include "moc_Defaults.cpp"
