#pragma once

#include <QByteArray>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QObject;

namespace Net {

// A network manager for service calls: it keeps no cookies (a jar that
// neither stores nor returns any) and no cache.
QNetworkAccessManager* makeManager(QObject* parent = nullptr);

// Posts `body` once. Qt quietly sends a request again when its connection
// closes before the first byte of an answer; for a request that is not
// idempotent (a paid question, a feedback record) that doubles it. Here the
// body cannot be rewound, so the reply ends with ContentReSendError instead
// and the caller decides whether to try again.
QNetworkReply* postOnce(QNetworkAccessManager& manager, const QNetworkRequest& request, const QByteArray& body);

// Bounds a reply whose answer may drip or flood: it is aborted once
// `totalMs` have passed since it started (silence or not), or once its
// answer holds more than `maxBytes`. 0 leaves a bound off.
void limit(QNetworkReply* reply, int totalMs, qint64 maxBytes);

// How a reply ended, its bounds and Qt's own time limit on silence included.
enum class Ending {
    answered,       // an HTTP answer came (any status)
    timedOut,       // silence past the request's time limit, or the whole bound
    tooLarge,       // the answer passed its size bound
    connectionLost, // the connection closed before the answer was whole
    failed,         // any other transport error
};
Ending ending(const QNetworkReply& reply);

} // namespace Net
