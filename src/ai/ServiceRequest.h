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
