#pragma once

#include <QNetworkRequest>
#include <QUrl>

class QNetworkReply;

// A request to an AI service: never from or into a cache, with a time limit
// on silence, and redirects followed only within the same origin, so that a
// key header never travels to another host.
QNetworkRequest serviceRequest(const QUrl& url, int timeoutMs);

// The reply's HTTP status, 0 when there was no HTTP answer.
int httpStatus(const QNetworkReply& reply);

// True when the reply ended without an HTTP answer of its own (no
// connection, a time-out, a broken transfer, an answer past its bound).
bool transportFailed(const QNetworkReply& reply);

// Why a reply that failed in transport failed, for the user, in the
// interface language for the ends this program knows (a time-out, an answer
// too large); Qt's own text otherwise.
QString transportText(const QNetworkReply& reply);
// The text for an answer that was not read for its size.
QString tooLargeText();

// A key may travel to `url`: over https, or to this computer.
bool keyMayTravel(const QUrl& url);
// Why a key is not sent to a plain http address of another computer.
QString plainKeyRefusal();
