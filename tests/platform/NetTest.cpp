/*
 * Fetches the same address twice from a local server that sets a cookie each time, then reads the
 * second request to see whether the cookie came back. Server and client live on one thread, so the
 * event loop inside fetch drives both sides. The manager must also come without a cache, which
 * could otherwise answer in the server's place.
 */
#include "platform/Net.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers every request on 127.0.0.1 with a cookie and keeps the request heads.
class CookieServer : public QTcpServer {
public:
    QList<QByteArray> heads;

    CookieServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request head may arrive in several pieces; they are gathered per socket
                    // until the blank line that ends the head.
                    QByteArray& head = m_partial[socket];
                    head += socket->readAll();
                    if (!head.contains("\r\n\r\n"))
                        return;
                    heads << head;
                    // Content-Length matches the two bytes of "ok", and closing the connection
                    // makes the second fetch open a new one.
                    socket->write("HTTP/1.1 200 OK\r\nSet-Cookie: session=tracked; Path=/\r\n"
                                  "Content-Length: 2\r\nConnection: close\r\n\r\nok");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

private:
    QHash<QTcpSocket*, QByteArray> m_partial;
};

// Blocks in a local event loop until the reply finishes or five seconds pass; a reply still
// unfinished then counts as a failure.
bool fetch(QNetworkAccessManager* manager, const QUrl& url)
{
    QNetworkReply* reply = manager->get(QNetworkRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok;
}

TEST(NetTest, CookiesAreNeitherKeptNorSent)
{
    CookieServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QNetworkAccessManager* manager = Net::makeManager();
    manager->setProxy(QNetworkProxy::NoProxy); // loopback only, whatever the environment says
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));

    ASSERT_TRUE(fetch(manager, url));
    ASSERT_TRUE(fetch(manager, url));
    ASSERT_EQ(server.heads.size(), 2);
    // Header names ignore case, hence toLower; the leading line break ties the match to the start
    // of a header line.
    EXPECT_FALSE(server.heads[1].toLower().contains("\r\ncookie:")) << server.heads[1].toStdString();
    EXPECT_EQ(manager->cache(), nullptr);
    delete manager;
}

} // namespace
