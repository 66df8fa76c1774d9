#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

// A server on 127.0.0.1 that only counts the connections made to it and
// closes them: a page under test that reaches for it shows as a count.
class ConnectionCounter {
public:
    ConnectionCounter()
    {
        m_listening = m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_connections;
                socket->close();
            }
        });
    }

    bool listening() const { return m_listening; }
    // "http://127.0.0.1:port"
    QString address() const { return "http://127.0.0.1:" + QString::number(m_server.serverPort()); }
    int connections() const { return m_connections; }

private:
    QTcpServer m_server;
    bool m_listening = false;
    int m_connections = 0;
};
