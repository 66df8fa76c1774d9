#pragma once

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QString>
#include <QUdpSocket>

// A UDP socket on 127.0.0.1 that only counts the datagrams sent to it: a
// page under test that reaches for it (WebRTC, say) shows as a count.
class DatagramCounter {
public:
    DatagramCounter()
    {
        m_listening = m_socket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this] {
            while (m_socket.hasPendingDatagrams()) {
                m_socket.receiveDatagram();
                ++m_datagrams;
            }
        });
    }

    bool listening() const { return m_listening; }
    quint16 port() const { return m_socket.localPort(); }
    int datagrams() const { return m_datagrams; }

private:
    QUdpSocket m_socket;
    bool m_listening = false;
    int m_datagrams = 0;
};
