/*
 * Counts named events per UTC day in the settings and, while counting is enabled, posts finished
 * days to a service. New numbers enter through count: the panel, tab, hour and first-step methods
 * turn their event into keys and call it. Changes to the cached days happen under m_lock and take
 * a new version number; writeSnapshot then saves a copy after that lock is released. flush drops
 * old days, posts those before today, and a day is removed once the service has accepted it.
 */
#include "base/UsageStats.h"

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "platform/Net.h"
#include "platform/SerialQueue.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSysInfo>
#include <QThread>
#include <QTimeZone>

#include <cmath>

UsageStats::UsageStats(Defaults& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
    // The setting is looked up at each call, so a change takes effect at the next flush; without a
    // value nothing is sent.
    serviceBase = [this]() -> std::optional<QUrl> {
        const auto text = serviceSetting.find(m_settings);
        if (!text || text->isEmpty())
            return std::nullopt;
        return QUrl(*text);
    };
}

UsageStats::~UsageStats() = default;

bool UsageStats::enabled() const
{
    return enabledSetting.read(m_settings);
}

QString UsageStats::dayText(const QDateTime& moment)
{
    // This form sorts as text in date order, which the string comparisons in flush rely on.
    return moment.toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
}

UsageStats::Days& UsageStats::loadLocked()
{
    // The caller must hold m_lock, also for as long as it uses the returned reference. The stored
    // record is parsed once; later calls get the cache.
    if (m_cache)
        return *m_cache;
    Days days;
    const auto stored = storeSetting.find(m_settings);
    bool shaped = stored.has_value();
    if (stored) {
        for (auto d = stored->begin(); d != stored->end() && shaped; ++d) {
            if (!d.value().isObject()) {
                shaped = false;
                break;
            }
            QHash<QString, int> counts;
            const QJsonObject o = d.value().toObject();
            for (auto c = o.begin(); c != o.end(); ++c) {
                const double v = c.value().toDouble(NAN);
                if (!c.value().isDouble() || std::floor(v) != v) {
                    shaped = false;
                    break;
                }
                counts.insert(c.key(), int(v));
            }
            days.insert(d.key(), counts);
        }
    }
    // One value of the wrong type or with a fraction discards the whole record, not just its day.
    m_cache = shaped ? days : Days();
    return *m_cache;
}

// Writes go out in version order under their own lock: a copy older than
// one already written is dropped, so a slow thread never lands stale counts.
void UsageStats::writeSnapshot(const Days& copy, quint64 version)
{
    QMutexLocker lock(&m_writeLock);
    // If version 6 is written before version 5, then 5 is skipped. Nothing is lost, because copy 6
    // was taken later and already holds the counts of 5.
    if (version <= m_written)
        return;
    QJsonObject record;
    for (auto d = copy.begin(); d != copy.end(); ++d) {
        QJsonObject counts;
        for (auto c = d.value().begin(); c != d.value().end(); ++c)
            counts.insert(c.key(), c.value());
        record.insert(d.key(), counts);
    }
    storeSetting.write(m_settings, record);
    m_written = version;
}

void UsageStats::count(const QString& key, int by)
{
    if (!enabled() || key.isEmpty() || key.size() > kMaxKeyLength)
        return;
    Days copy;
    quint64 version = 0;
    {
        QMutexLocker lock(&m_lock);
        Days& days = loadLocked();
        const QString today = dayText(now());
        QHash<QString, int> counts = days.value(today);
        // The cap stops new keys only; those already present today go on counting.
        if (!counts.contains(key) && counts.size() >= kMaxKeysPerDay)
            return;
        counts[key] += by;
        days.insert(today, counts);
        copy = days;
        version = ++m_version;
    }
    writeSnapshot(copy, version);
}

void UsageStats::first(const QString& step)
{
    Defaults& settings = m_settings;
    QStringList steps = stepsSetting.read(settings);
    // The list of steps is stored apart from the days, so a step stays counted once even after its
    // day is sent or dropped. It is recorded while counting is disabled too, and is then not
    // counted later.
    if (steps.contains(step))
        return;
    steps << step;
    stepsSetting.write(settings, steps);
    count("adim." + step);
}

int UsageStats::secondsSince(const QDateTime& since) const
{
    const double s = double(since.msecsTo(now())) / 1000.0;
    const double rounded = std::round(s); // halves away from zero
    // A clock that was set back gives 0 instead of a negative count, and a long gap is held to
    // kMaxSegmentSeconds.
    return int(std::clamp(rounded, 0.0, double(kMaxSegmentSeconds)));
}

void UsageStats::endSegment()
{
    if (m_currentTab && m_tabSince)
        count("sn." + *m_currentTab, secondsSince(*m_tabSince));
}

void UsageStats::panelOpened(const QString& tab)
{
    // Opening an already open panel is only a tab change, so "panel.acilis" rises once per
    // opening.
    if (m_openedAt) {
        tabChanged(tab);
        return;
    }
    const QDateTime t = now();
    m_openedAt = t;
    m_currentTab = tab;
    m_tabSince = t;
    count(QStringLiteral("panel.acilis"));
    count("sekme." + tab);
}

void UsageStats::tabChanged(const QString& tab)
{
    if (!m_openedAt || m_currentTab == tab)
        return;
    // This must run before the two fields below change, as it books the elapsed time to the old
    // tab.
    endSegment();
    m_currentTab = tab;
    m_tabSince = now();
    count("sekme." + tab);
}

void UsageStats::panelClosed()
{
    if (!m_openedAt)
        return;
    endSegment();
    if (m_currentTab)
        count("kapanis." + *m_currentTab);
    // The whole opening is timed from m_openedAt, rounded and capped on its own, so it can differ
    // from the sum of the tab segments.
    count(QStringLiteral("panel.sn"), secondsSince(*m_openedAt));
    m_openedAt.reset();
    m_currentTab.reset();
    m_tabSince.reset();
}

void UsageStats::hourBucket()
{
    const int hour = now().toLocalTime().time().hour();
    // Local hours fall into blocks of four: 14 - 14 % 4 is 12, which gives "saat.12".
    count(QString::asprintf("saat.%02d", hour - hour % 4));
}

QHash<QString, QHash<QString, int>> UsageStats::days()
{
    QMutexLocker lock(&m_lock);
    return loadLocked();
}

void UsageStats::flush()
{
    Days copy;
    quint64 version = 0;
    const QDateTime moment = now();
    const QString today = dayText(moment);
    {
        QMutexLocker lock(&m_lock);
        Days& days = loadLocked();
        // 604800 seconds are seven days: on the 15th, days before the 8th are dropped, sent or
        // not, and the 8th stays.
        const QString cutoff = dayText(moment.addSecs(-604800));
        for (auto it = days.begin(); it != days.end();) {
            if (it.key() < cutoff)
                it = days.erase(it);
            else
                ++it;
        }
        copy = days;
        version = ++m_version;
    }
    writeSnapshot(copy, version);

    if (!enabled() || !serviceBase)
        return;
    const std::optional<QUrl> base = serviceBase();
    if (!base || !base->isValid() || base->scheme().isEmpty())
        return;
    QUrl url = *base;
    // Base paths "/api" and "/api/" both become "/api/v1/stats".
    url.setPath(url.path().endsWith('/') ? url.path() + "v1/stats" : url.path() + "/v1/stats");
    if (!url.isValid())
        return;

    for (auto d = copy.begin(); d != copy.end(); ++d) {
        // Today's counts can still grow, so that day waits for a flush on a later date.
        if (!(d.key() < today) || d.value().isEmpty())
            continue;
        QJsonObject counts;
        for (auto c = d.value().begin(); c != d.value().end(); ++c)
            counts.insert(c.key(), c.value());
        QJsonObject body;
        body.insert("day", d.key());
        body.insert("counts", counts);
        body.insert("version", QStringLiteral(NOMLET_VERSION));
        body.insert("build", double(NOMLET_BUILD_NUMBER));
        body.insert("os", QSysInfo::prettyProductName());
        body.insert("lang", Lang::current());
        const QString day = d.key();
        const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
        onMain(this, [this, url, payload, day] {
            if (!m_net)
                m_net = Net::makeManager(this);
            QNetworkRequest request(url);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
            QNetworkReply* reply = m_net->post(request, payload);
            connect(reply, &QNetworkReply::finished, this, [this, reply, day] {
                reply->deleteLater();
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                // Any success status means the service has the day.
                if (status < 200 || status > 299)
                    return;
                // Removing the day only here leaves it stored for a later flush when a post fails.
                // The days are read again under the lock, since other counts may have arrived
                // while the request was under way.
                Days after;
                quint64 v = 0;
                {
                    QMutexLocker lock(&m_lock);
                    Days& days = loadLocked();
                    days.remove(day);
                    after = days;
                    v = ++m_version;
                }
                writeSnapshot(after, v);
                if (onSent)
                    onSent(day);
            });
        });
    }
}
