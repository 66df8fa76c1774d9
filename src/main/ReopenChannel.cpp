/*
 * Lets a second start of the program ask the running one to reopen, over a local socket in a given
 * directory. askRunning() sends one line and blocks for the reply; listen() answers from the event
 * loop and then calls onReopen.
 */
#include "main/ReopenChannel.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr char kRequest[] = "reopen\n";
constexpr char kAnswer[] = "ok\n";

QString socketPath(const QString& dir)
{
    return dir + '/' + ReopenChannel::kFileName;
}

} // namespace

ReopenChannel::ReopenChannel(QObject* parent)
    : QObject(parent)
{
}

ReopenChannel::~ReopenChannel() = default;

bool ReopenChannel::listen(const QString& dir)
{
    const QString path = socketPath(dir);
    // A socket file left by a crash would make listen() fail. Removal also unlinks a live
    // instance's socket, so askRunning() belongs before this.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    // Access options take effect only when set before listen().
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Anything but the one request is ignored; the line is short.
                if (!socket->canReadLine()) {
                    // A partial line waits for the next readyRead, but only up to 64 buffered
                    // bytes.
                    if (socket->bytesAvailable() > 64)
                        socket->abort();
                    return;
                }
                if (socket->readLine(64) != kRequest) {
                    socket->abort();
                    return;
                }
                // The answer goes out before onReopen, so the asker doesn't wait for that work.
                socket->write(kAnswer);
                socket->flush();
                socket->disconnectFromServer();
                if (onReopen)
                    onReopen();
            });
        }
    });
    return true;
}

bool ReopenChannel::askRunning(const QString& dir, int answerMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(dir));
    if (!socket.waitForConnected(answerMs))
        return false;
    socket.write(kRequest);
    socket.flush();
    // The limit applies to each wait, not the whole exchange: with 500 ms, connecting and the
    // first read may take 500 each.
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(answerMs))
            return false;
    return socket.readLine(64) == kAnswer;
}
