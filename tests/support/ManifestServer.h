/*
 * Listens on a loopback port and answers a request with the status and body set at the moment its
 * header ends. Bytes gather per socket until the blank line arrives; then the request line is
 * recorded, the reply written and the connection closed. It works through Qt signals, so its
 * thread needs a running event loop.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A one-answer-per-connection HTTP server on loopback that serves the
// manifest and records the request lines.
class ManifestServer : public QObject {
public:
    ManifestServer()
    {
        // Port 0 lets the system pick a free one; site() reads it back.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    // One request may arrive in several reads, so the pieces are joined before the
                    // check for the header's end.
                    m_pending[socket] += socket->readAll();
                    if (m_pending[socket].startsWith('\x16')) { // a TLS hello: this server speaks none
                        socket->abort();
                        return;
                    }
                    if (!m_pending[socket].contains("\r\n\r\n"))
                        return;
                    requests << QString::fromLatin1(m_pending[socket].left(m_pending[socket].indexOf("\r\n")));
                    const QByteArray head = QByteArray("HTTP/1.1 ") + QByteArray::number(status) + " X\r\n"
                                            "Content-Type: application/json\r\nConnection: close\r\n"
                                            "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
                    socket->write(head + body);
                    // Closes after the written bytes have gone out, so the reply is not cut short.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString site(const char* scheme = "http") const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(m_server.serverPort());
    }

    int connections = 0;
    int status = 200;
    QByteArray body;
    QStringList requests;

private:
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
};
