/*
 * Looks for a newer build by fetching a small JSON manifest from the update site, and offers its
 * download to the user. start arms the timed checks; check sends the request, and finish judges
 * the answer once it arrives, so results come back later through deliver, never from inside check.
 * A newer build is kept in m_available, which install reads when the user is asked. The settings
 * remember the last announced build, so onFound is not called again for it after a restart.
 */
#include "frame/Updater.h"

#include "base/Lang.h"
#include "base/Monster.h"
#include "platform/Defaults.h"
#include "platform/Net.h"
#include "platform/Opener.h"
#include "platform/Prompter.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

#include <cmath>

#ifndef NOMLET_UPDATE_SITE
#define NOMLET_UPDATE_SITE ""
#endif

namespace {

constexpr int kRequestTimeoutMs = 20'000;

// "build" is an integer number or a string of decimal digits; anything else
// is 0, which is never newer.
qint64 manifestBuild(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // The bound lies below 2^53, where whole numbers are still exact in a double; a fraction
        // such as 12.5 gives 0.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
            return 0;
        return qint64(d);
    }
    if (value.isString()) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        const QString text = value.toString();
        if (!digits.match(text).hasMatch())
            return 0;
        // Digits too many for 64 bits fail the conversion and count as 0.
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

QString stringAt(const QJsonObject& object, const char* key)
{
    const QJsonValue v = object.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

} // namespace

QString Updater::site()
{
    return QStringLiteral(NOMLET_UPDATE_SITE);
}

Updater::Updater(Defaults& settings, QObject* parent)
    : Updater(Config{site(), currentBuild()}, settings, parent)
{
}

Updater::Updater(const Config& config, Defaults& settings, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_settings(settings)
{
}

Updater::~Updater() = default;

QUrl Updater::manifestUrl() const
{
    return QUrl(m_config.site + QStringLiteral("/surum.json"), QUrl::StrictMode);
}

QUrl Updater::defaultDownload() const
{
    return QUrl(m_config.site + QStringLiteral("/Nomlet.dmg"), QUrl::StrictMode);
}

// A published release fetches its manifest only over https; a plain-http
// site is for development builds (and loopback tests).
bool Updater::siteAllowed() const
{
    const QUrl base(m_config.site, QUrl::StrictMode);
    if (!base.isValid() || base.host().isEmpty())
        return false;
    const QString scheme = base.scheme();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && !isRelease();
}

QUrl Updater::downloadFrom(const QString& text) const
{
    const QString siteHost = QUrl(m_config.site).host();
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && url.scheme() == QLatin1String("https") && !siteHost.isEmpty()
        && (url.host() == siteHost || url.host() == QLatin1String("www.") + siteHost))
        return url;
    return defaultDownload();
}

void Updater::start()
{
    if (!isRelease())
        return;
    // The repeating timer first fires after a full interval, so the early check needs its own
    // shot. Neither passes a handler, which leaves the news to onFound.
    QTimer::singleShot(m_config.firstCheckMs, this, [this] { check(); });
    // A second start replaces the repeating timer instead of running two side by side.
    if (m_timer)
        m_timer->deleteLater();
    m_timer = new QTimer(this);
    m_timer->setInterval(m_config.intervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] { check(); });
    m_timer->start();
}

void Updater::deliver(const ResultHandler& result, CheckResult value)
{
    if (result)
        result(value);
}

void Updater::check(ResultHandler result)
{
    QUrl url = manifestUrl();
    if (!siteAllowed() || !url.isValid()) {
        // Keep the answer asynchronous, as a network answer would be.
        QTimer::singleShot(0, this, [this, result] { deliver(result, CheckResult::noSite); });
        return;
    }
    // The changing query gives the address a new form each second, so a cache on the way is
    // unlikely to answer with an old manifest.
    url.setQuery(QStringLiteral("t=%1").arg(QDateTime::currentSecsSinceEpoch()));

    if (!m_manager)
        m_manager = Net::makeManager(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(kRequestTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_manager->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, result] {
        reply->deleteLater();
        // Without an HTTP answer there is no status; the 0 put in its place fails the 2xx test in
        // finish.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        finish(reply->readAll(), status.isValid() ? status.toInt() : 0,
               reply->error() == QNetworkReply::NoError, result);
    });
}

void Updater::finish(const QByteArray& body, int status, bool ok, const ResultHandler& result)
{
    // Any 2xx is an answer; everything else ends the check quietly.
    if (!ok || status < 200 || status > 299 || body.isEmpty())
        return deliver(result, CheckResult::failed);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return deliver(result, CheckResult::failed);
    const QJsonObject manifest = doc.object();

    const qint64 build = manifestBuild(manifest.value(QLatin1String("build")));
    // With build 41 running, a manifest of 41 or lower stops here and 42 goes on.
    if (build <= m_config.currentBuild)
        return deliver(result, CheckResult::upToDate);

    Release release;
    release.build = build;
    release.version = stringAt(manifest, "version");
    if (Lang::code() == QLatin1String("tr")) {
        release.notes = stringAt(manifest, "notlar");
    } else {
        release.notes = stringAt(manifest, "notes");
        // The fallback is for notes that are missing or not a string; an empty string is kept as
        // it is.
        if (!manifest.value(QLatin1String("notes")).isString())
            release.notes = stringAt(manifest, "notlar");
    }
    release.download = downloadFrom(stringAt(manifest, "url"));

    // Kept for the comparison below. The new release is stored before the signal and onFound, so
    // whoever reacts to them can already call install.
    const std::optional<Release> previous = m_available;
    m_available = release;
    emit availableChanged();
    // Two guards against repeated news: m_available covers this run, the setting covers earlier
    // ones. If 42 was announced before a restart, previous is empty but the setting still holds
    // 42, so onFound stays quiet.
    if (!previous || previous->build != build) {
        Defaults& defaults = m_settings;
        if (announcedSetting.find(defaults) != build) {
            announcedSetting.write(defaults, build);
            // A caller with a handler hears of the find through deliver instead. The build is
            // marked as announced either way, so a later timed check does not bring it up again.
            if (!result && onFound)
                onFound(release);
        }
    }
    deliver(result, CheckResult::found);
}

void Updater::install()
{
    if (!m_available || !m_prompter)
        return;
    // A copy, so the notes shown and the address opened belong to one release even if m_available
    // is replaced while the alert is up.
    const Release release = *m_available;
    Prompter::Alert alert;
    alert.message = L(Monster::withSuffix(Monster::productName, Monster::Suffix::genitive) + QStringLiteral(" yeni sürümü hazır"), QStringLiteral("A new version of Nomlet is ready"));
    const QString how = L(QStringLiteral("İndirilen dosyayı aç ve yeni sürümü eskisinin yerine kur. "
                                         "Karnındaki dosyalar ve ayarların olduğu gibi kalır."),
                          QStringLiteral("Open the downloaded file and install the new version over the old one. "
                                         "Your belly and settings stay as they are."));
    alert.informative = release.notes.isEmpty() ? how : release.notes + QStringLiteral("\n\n") + how;
    alert.buttons = {L(QStringLiteral("İndir"), QStringLiteral("Download")),
                     L(QStringLiteral("Sonra"), QStringLiteral("Later"))};
    // 0 is the first button, Download, so the order of the list above matters. The file is not
    // fetched here; its address is handed to the opener.
    if (m_prompter->alert(alert) == 0 && m_opener)
        m_opener->open(release.download);
}
