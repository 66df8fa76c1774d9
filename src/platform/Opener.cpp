#include "Opener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>

namespace {
// A file manager that does not answer in time is treated as absent.
constexpr int kShowItemsTimeoutMs = 3000;
}

bool DesktopOpener::available() const
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool DesktopOpener::open(const QUrl& url)
{
    if (!available() || !url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

bool DesktopOpener::reveal(const QString& path)
{
    const QFileInfo info(path);
    if (!available() || (!info.exists() && !info.isSymLink()))
        return false;
    const QString file = info.absoluteFilePath();

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
            "ShowItems");
        call << QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)} << QString();
        const QDBusMessage reply = bus.call(call, QDBus::Block, kShowItemsTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}
