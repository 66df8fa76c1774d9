#include "Defaults.h"

#include "AtomicFile.h"
#include "FileOps.h"
#include "Json.h"
#include "Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cmath>

Defaults& Defaults::standard()
{
    static Defaults* instance = new Defaults(standardFile());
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

void Defaults::useFile(const QString& filePath)
{
    QMutexLocker lock(&m_mutex);
    m_file = filePath;
    m_loaded = false;
    m_stored = {};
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
    // Keep what the user had: set the broken file aside under a free name
    // and start empty, so that the next save cannot overwrite it.
    for (int n = 1;; ++n) {
        const QString aside = m_file + ".bozuk" + (n == 1 ? QString() : QString::number(n));
        if (QFileInfo::exists(aside))
            continue;
        if (FileOps::moveNoReplace(m_file, aside))
            return;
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
        m_writeError = QStringLiteral("the settings file could not be read, so it is left alone");
        return false;
    }
    const QString dir = QFileInfo(m_file).absolutePath();
    if (!Paths::makePrivateDir(dir, &m_writeError))
        return false;
    const Result<void> written = AtomicFile::write(m_file, QJsonDocument(m_stored).toJson(QJsonDocument::Indented), 0600,
                                                   AtomicFile::Links::follow);
    m_writeError = written.error();
    return written.ok();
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
    {
        QMutexLocker lock(&m_mutex);
        loadLocked();
        if (m_stored.contains(key) && m_stored.value(key) == value)
            return;
        m_stored.insert(key, value);
        if (!saveLocked())
            qWarning("Defaults: could not write %s: %s", qPrintable(m_file), qPrintable(m_writeError));
    }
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
        if (!saveLocked())
            qWarning("Defaults: could not write %s: %s", qPrintable(m_file), qPrintable(m_writeError));
    }
    emit changed(key);
}
