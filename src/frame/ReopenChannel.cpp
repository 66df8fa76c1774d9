#include "frame/ReopenChannel.h"

#include "platform/FreeName.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/stat.h>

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
    // Whatever else holds the name (a folder, a file) is set aside, never
    // removed: the folder is private, so it is a leftover, but it may hold
    // something.
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISSOCK(st.st_mode)) {
        const Result<QString> aside = FreeName::moveTo(path, path + QStringLiteral("-eski"));
        if (!aside)
            qWarning("reopen channel: %s is in the way: %s", qPrintable(path), qPrintable(aside.error()));
    }
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        qWarning("reopen channel: cannot listen at %s: %s", qPrintable(path), qPrintable(m_server->errorString()));
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Anything but the one request is ignored; the line is short.
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > 64)
                        socket->abort();
                    return;
                }
                if (socket->readLine(64) != kRequest) {
                    socket->abort();
                    return;
                }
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
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(answerMs))
            return false;
    return socket.readLine(64) == kAnswer;
}

// Its own meta-object code: the starter, which asks through this class,
// does not take the whole folder's with it.
#include "moc_ReopenChannel.cpp"
