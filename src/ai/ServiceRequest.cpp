/*
 * Holds the common rules for talking to an AI service: building the request, telling an answered
 * reply from a failed one, wording the failure, and deciding whether a key may go to an address.
 * Both transport functions rest on Net::ending, so they agree on how a reply ended. serviceRequest
 * does not check the address itself; keyMayTravel is a separate call.
 */
#include "ai/ServiceRequest.h"

#include "base/Lang.h"
#include "platform/Net.h"

#include <QHostAddress>
#include <QNetworkReply>

QNetworkRequest serviceRequest(const QUrl& url, int timeoutMs)
{
    QNetworkRequest request(url);
    // Qt counts this from the last bytes moved, so a long answer that keeps arriving is not cut
    // off.
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

int httpStatus(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

bool transportFailed(const QNetworkReply& reply)
{
    return Net::ending(reply) != Net::Ending::answered;
}

QString transportText(const QNetworkReply& reply)
{
    switch (Net::ending(reply)) {
    case Net::Ending::timedOut:
        return L("İstek zaman aşımına uğradı.", "The request timed out.");
    case Net::Ending::tooLarge:
        return tooLargeText();
    default:
        break;
    }
    return reply.errorString();
}

QString tooLargeText()
{
    return L("Cevap okunamayacak kadar büyük.", "The answer is too large to read.");
}

bool keyMayTravel(const QUrl& url)
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    // The leading dot matters: "api.localhost" passes, "notlocalhost" does not.
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString plainKeyRefusal()
{
    return L("Anahtar şifresiz gönderilmez: https ile başlayan bir adres ya da bu bilgisayardaki bir sunucu kullan.",
             "A key is never sent unencrypted: use an https address or a server on this computer.");
}
