#include "Net.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <cstring>

namespace {

// Services must not be able to follow the user from call to call.
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// A body that is read once and cannot be rewound.
class OneShotBody : public QIODevice {
public:
    OneShotBody(const QByteArray& bytes, QObject* parent)
        : QIODevice(parent)
        , m_bytes(bytes)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_at + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_at >= m_bytes.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = qMin(max, qint64(m_bytes.size()) - m_at);
        if (n <= 0)
            return m_at >= m_bytes.size() ? -1 : 0;
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

constexpr const char* kEnding = "nomlet.ending";
constexpr const char* kMaxBytes = "nomlet.maxBytes";

void endWith(QNetworkReply* reply, Net::Ending why)
{
    if (reply->isFinished() || reply->property(kEnding).isValid())
        return;
    reply->setProperty(kEnding, int(why));
    reply->abort();
}

} // namespace

namespace Net {

QNetworkAccessManager* makeManager(QObject* parent)
{
    auto* manager = new QNetworkAccessManager(parent);
    manager->setCookieJar(new NoCookieJar(manager));
    // No setCache(): Qt keeps none unless one is installed.
    return manager;
}

QNetworkReply* postOnce(QNetworkAccessManager& manager, const QNetworkRequest& request, const QByteArray& body)
{
    QNetworkRequest once = request;
    // Unbuffered, Qt reads the body from the device as it sends and cannot
    // go back to its start.
    once.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    once.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    auto* device = new OneShotBody(body, nullptr);
    QNetworkReply* reply = manager.post(once, device);
    device->setParent(reply);
    return reply;
}

void limit(QNetworkReply* reply, int totalMs, qint64 maxBytes)
{
    if (totalMs > 0) {
        auto* deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, reply, [reply] { endWith(reply, Ending::timedOut); });
        QObject::connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
        deadline->start(totalMs);
    }
    if (maxBytes > 0) {
        reply->setProperty(kMaxBytes, maxBytes);
        // Qt holds no more than this unread: a flood waits in the socket.
        reply->setReadBufferSize(maxBytes + 1);
        // A declared length says it before a byte comes; a stream only as it flows.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > maxBytes)
                endWith(reply, Ending::tooLarge);
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64) {
            if (received > maxBytes)
                endWith(reply, Ending::tooLarge);
        });
    }
}

Ending ending(const QNetworkReply& reply)
{
    const QVariant marked = reply.property(kEnding);
    if (marked.isValid())
        return Ending(marked.toInt());
    switch (reply.error()) {
    case QNetworkReply::NoError:
        // An answer that came whole before its size was looked at.
        if (reply.property(kMaxBytes).isValid() && reply.bytesAvailable() > reply.property(kMaxBytes).toLongLong())
            return Ending::tooLarge;
        return Ending::answered;
    // Qt's time limit on silence cancels the reply.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return Ending::timedOut;
    // The connection closed before the answer: ContentReSendError when the
    // body was sent once and Qt would have sent it again.
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
        return Ending::connectionLost;
    default:
        break;
    }
    // An HTTP error status is an answer too.
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && reply.error() >= 200
               ? Ending::answered
               : Ending::failed;
}

} // namespace Net
