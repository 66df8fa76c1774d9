/*
 * Saves a picture of the whole screen as a new PNG, either by grabbing the X server's root window
 * or by asking the desktop portal over D-Bus. The X11 way does its work inside the call and posts
 * the answer to the event loop. The portal way hands the job to a heap object that subscribes to a
 * signal, sends the request and waits; an error reply, the signal and a timeout all end in one
 * method, which reports once and schedules the object's deletion. Both ways write through the same
 * helper, so a target that already exists makes either fail.
 */
#include "platform/ScreenGrab.h"

#include "platform/RegularFile.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kPortal = "org.freedesktop.portal.Desktop";
const char* const kPortalPath = "/org/freedesktop/portal/desktop";
const char* const kRequest = "org.freedesktop.portal.Request";

bool savePng(const QImage& picture, const QString& path)
{
    if (picture.isNull())
        return false;
    QFile file(path);
    // NewOnly makes the open fail when the name is taken, so the remove() below can only hit a
    // file created here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (picture.save(&file, "PNG"))
        return true;
    file.remove();
    return false;
}

// One Screenshot request: the answer arrives as the Response signal of a
// request object whose path the caller can foretell, so the signal is
// subscribed before the call goes out.
class PortalShot : public QObject {
    Q_OBJECT
public:
    PortalShot(const QDBusConnection& bus, QString path, ScreenGrab::Done done)
        : m_bus(bus), m_path(std::move(path)), m_done(std::move(done)), m_asked(QDateTime::currentSecsSinceEpoch())
    {
    }

    void start(int timeoutMs)
    {
        if (!m_bus.isConnected() || m_bus.baseService().isEmpty()) {
            // Posted instead of called, so that `done` does not run before the caller's own call
            // has returned.
            QTimer::singleShot(0, this, [this] { finish(false); });
            return;
        }
        // Id128 gives 32 hex digits without dashes or braces, which keeps the token valid as an
        // element of a D-Bus object path.
        const QString token = QStringLiteral("nomlet_") + QUuid::createUuid().toString(QUuid::Id128);
        // The request path contains the unique bus name without its colon and with dots replaced:
        // ":1.42" becomes "1_42".
        QString sender = m_bus.baseService().mid(1);
        sender.replace(u'.', u'_');
        listen(QStringLiteral("%1/request/%2/%3").arg(QLatin1String(kPortalPath), sender, token));

        QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPortalPath, "org.freedesktop.portal.Screenshot",
                                                           "Screenshot");
        call << QString() << QVariantMap{{"handle_token", token}, {"modal", true}, {"interactive", false}};
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, timeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> reply = *call;
            // A good reply carries just the request's handle; the picture comes with the Response
            // signal, so success does not finish here.
            if (reply.isError())
                return finish(false);
            // A portal older than the handle token names another request.
            if (reply.value().path() != m_handle)
                listen(reply.value().path());
        });
        // With `this` as context the timer goes away with the object. NoBlock keeps the main
        // thread from waiting for an answer to Close.
        QTimer::singleShot(timeoutMs, this, [this] {
            m_bus.call(QDBusMessage::createMethodCall(kPortal, m_handle, kRequest, "Close"), QDBus::NoBlock);
            finish(false);
        });
    }

public slots:
    void response(uint code, const QVariantMap& results)
    {
        if (code != 0)
            return finish(false);
        // Without a "uri" in the results the URL is empty, not a local file, and the request ends
        // as failed.
        const QUrl uri(results.value(QStringLiteral("uri")).toString());
        if (!uri.isLocalFile())
            return finish(false);
        const QString file = uri.toLocalFile();
        const RegularFile::Contents read = RegularFile::read(file, ScreenGrab::kMaxPortalBytes, {.noLinks = true});
        const bool saved = read.ok && savePng(QImage::fromData(read.bytes), m_path);
        // The portal's copy was made for this request: no picture of the
        // screen stays behind. Only a file of this user made since the
        // request went out is taken away.
        struct stat info {};
        // The five seconds are slack for the time stamp: asked at 1000, a file stamped 995 is
        // removed and one stamped 994 stays. The test is on `read.ok`, not `saved`, so a copy that
        // was read but could not be decoded or written goes too.
        if (read.ok && ::lstat(QFile::encodeName(file).constData(), &info) == 0 && S_ISREG(info.st_mode)
            && info.st_uid == ::getuid() && info.st_mtime >= m_asked - 5)
            QFile::remove(file);
        finish(saved);
    }

private:
    void listen(const QString& handle)
    {
        // The old path has to be dropped before m_handle is overwritten, since it is the only
        // record of what is subscribed.
        if (!m_handle.isEmpty())
            m_bus.disconnect(QString(), m_handle, kRequest, "Response", this, SLOT(response(uint, QVariantMap)));
        m_handle = handle;
        m_bus.connect(QString(), m_handle, kRequest, "Response", this, SLOT(response(uint, QVariantMap)));
    }

    void finish(bool saved)
    {
        // Error reply, signal and timeout can each get here; the first one decides and later ones
        // are ignored.
        if (m_finished)
            return;
        m_finished = true;
        if (!m_handle.isEmpty())
            m_bus.disconnect(QString(), m_handle, kRequest, "Response", this, SLOT(response(uint, QVariantMap)));
        const ScreenGrab::Done done = std::move(m_done);
        deleteLater();
        if (done)
            done(saved);
    }

    QDBusConnection m_bus;
    QString m_path;
    ScreenGrab::Done m_done;
    // Path of the request now subscribed to; empty until listen() has run.
    QString m_handle;
    qint64 m_asked;
    bool m_finished = false;
};

} // namespace

namespace ScreenGrab {

bool wayland()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool available()
{
    // Tells only that the session bus is there; a missing portal shows up later, as a failed
    // request.
    if (wayland())
        return QDBusConnection::sessionBus().isConnected();
    return QGuiApplication::platformName() == QLatin1String("xcb") && QGuiApplication::primaryScreen();
}

void take(const QString& path, Done done)
{
    if (wayland())
        return throughPortal(QDBusConnection::sessionBus(), path, std::move(done));
    const bool saved = saveTo(path);
    QTimer::singleShot(0, qApp, [done = std::move(done), saved] {
        if (done)
            done(saved);
    });
}

void throughPortal(const QDBusConnection& bus, const QString& path, Done done, int timeoutMs)
{
    // No parent and no kept pointer: the object owns itself until finish() schedules its deletion.
    auto* shot = new PortalShot(bus, path, std::move(done));
    shot->start(timeoutMs);
}

bool saveTo(const QString& path)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !QGuiApplication::primaryScreen())
        return false;
    // A failed grab gives a null image, which savePng() turns into false.
    return savePng(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), path);
}

} // namespace ScreenGrab

#include "ScreenGrab.moc"
