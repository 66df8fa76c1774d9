#include "ai/AIServer.h"

#include "ai/AIText.h"
#include "ai/ServiceRequest.h"
#include "base/Lang.h"
#include "platform/Net.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>

#ifndef NOMLET_AI_SERVICE_URL
#define NOMLET_AI_SERVICE_URL ""
#endif

namespace {

QString& baseAddress()
{
    static QString address = QStringLiteral(NOMLET_AI_SERVICE_URL);
    return address;
}

const QString kUnreachable = QStringLiteral("Fiyat servisine ulaşılamadı.");
// The service's replies are small JSON objects and texts.
constexpr qint64 kMaxReplyBytes = 16 << 20;

// Every request has a manager of its own, as the service keeps nothing
// between requests; it goes when its reply is read.
QNetworkReply* send(const QNetworkRequest& request, const QByteArray* body)
{
    QNetworkAccessManager* manager = Net::makeManager();
    // A post is sent once: a feedback record must not arrive twice.
    QNetworkReply* reply = body ? Net::postOnce(*manager, request, *body) : manager->get(request);
    Net::limit(reply, request.transferTimeout(), kMaxReplyBytes);
    QObject::connect(reply, &QNetworkReply::finished, manager, [manager, reply] {
        reply->deleteLater();
        manager->deleteLater();
    });
    return reply;
}

} // namespace

QString AIServer::url()
{
    return baseAddress();
}

void AIServer::setUrl(const QString& url)
{
    baseAddress() = url;
}

bool AIServer::locked()
{
    return !url().isEmpty();
}

bool AIServer::available()
{
    return locked();
}

std::optional<QUrl> AIServer::endpoint(const QString& path)
{
    QString base = url();
    if (base.isEmpty())
        return std::nullopt;
    if (base.endsWith(u'/'))
        base.chop(1);
    const QUrl composed(base + path, QUrl::StrictMode);
    if (!composed.isValid() || composed.scheme().isEmpty() || composed.host().isEmpty())
        return std::nullopt;
    return composed;
}

std::optional<QUrl> AIServer::messagesURL(bool ai)
{
    return ai ? endpoint(QStringLiteral("/v1/messages")) : std::nullopt;
}

std::optional<QUrl> AIServer::usageURL(bool ai)
{
    return ai ? endpoint(QStringLiteral("/v1/usage")) : std::nullopt;
}

std::optional<QUrl> AIServer::imageURL(bool ai)
{
    return ai ? endpoint(QStringLiteral("/v1/image")) : std::nullopt;
}

std::optional<QUrl> AIServer::feedbackURL()
{
    return endpoint(QStringLiteral("/v1/feedback"));
}

AIServer::Headers AIServer::headers()
{
    return {{QByteArrayLiteral("x-zumbak-lang"), Lang::serverCode().toUtf8()}};
}

void AIServer::post(const QUrl& url, const QJsonObject& body, PostDone done, int timeoutMs)
{
    QNetworkRequest request = serviceRequest(url, timeoutMs);
    for (const auto& [name, value] : headers())
        request.setRawHeader(name, value);
    request.setRawHeader("content-type", "application/json");
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    QNetworkReply* reply = send(request, &bytes);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        const int status = httpStatus(*reply);
        const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
        if (done)
            done(status, doc.isObject() ? std::optional(doc.object()) : std::nullopt);
    });
}

std::optional<QString> AIServer::message(const std::optional<QJsonObject>& reply)
{
    if (!reply)
        return std::nullopt;
    const QJsonValue error = reply->value(QLatin1String("error"));
    if (!error.isObject())
        return std::nullopt;
    const QJsonValue text = error.toObject().value(QLatin1String("message"));
    return text.isString() ? std::optional(text.toString()) : std::nullopt;
}

void AIServer::quotes(const QStringList& symbols, std::function<void(const QString&)> done, bool ai)
{
    QStringList kept;
    for (const QString& symbol : symbols) {
        const QString trimmed = AIText::trimBlanks(symbol);
        if (!trimmed.isEmpty())
            kept << trimmed;
        if (kept.size() == kMaxSymbols)
            break;
    }
    const QString joined = kept.join(u',');
    std::optional<QUrl> url = endpoint(QStringLiteral("/v1/quote"));
    if (!ai || !locked() || joined.isEmpty() || !url) {
        done(kUnreachable);
        return;
    }
    // Symbols such as "^GSPC" and "USDTRY=X" must reach the service as
    // written: everything but letters, digits, "-._~" and the separator is
    // percent-encoded, "+" and "=" included.
    url->setQuery(QStringLiteral("s=") + QString::fromLatin1(QUrl::toPercentEncoding(joined, ",")),
                  QUrl::StrictMode);

    QNetworkRequest request = serviceRequest(*url, kQuoteTimeoutMs);
    for (const auto& [name, value] : headers())
        request.setRawHeader(name, value);
    QNetworkReply* reply = send(request, nullptr);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        const int status = httpStatus(*reply);
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString body = decoder.decode(reply->readAll());
        if (decoder.hasError())
            body.clear();
        if (status == 200)
            done(body);
        else
            done(QStringLiteral("Fiyat alınamadı (%1). ").arg(status) + AIText::prefix(body, 200));
    });
}
