/*
 * Hands files and addresses to xdg-open and asks the file manager over D-Bus to select items.
 * open() sends a local file through openLocal(), which looks for an associated program first,
 * while other addresses go straight to launch(). reveal() is revealAll() with one path; without a
 * proper D-Bus reply it opens the first item's folder through the same openLocal() and launch().
 * The look-ups and the D-Bus call block the caller, but the exit of xdg-open is only watched by
 * signal once launch() has returned.
 */
#include "Opener.h"

#include "platform/ProcessRunner.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace {
// A file manager that does not answer in time is treated as absent.
constexpr int kShowItemsTimeoutMs = 3000;
// For all of a type's look-ups together. Generous: xdg-mime is a script of
// many small programs, and on a busy machine one look-up takes seconds.
constexpr int kQueryTimeoutMs = 60000;
}

DesktopOpener::DesktopOpener()
    : m_bus(QDBusConnection::sessionBus())
{
}

DesktopOpener::DesktopOpener(const QDBusConnection& bus)
    : m_bus(bus)
{
}

DesktopOpener::~DesktopOpener() = default;

bool DesktopOpener::available() const
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
}

QString DesktopOpener::programFor(const QString& mimeType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    // The exact type is asked first, then its ancestors: a text/x-python file without a program of
    // its own can still find the one for text/plain.
    QStringList names{mimeType};
    if (type.isValid())
        names << type.allAncestors();
    QElapsedTimer clock;
    clock.start();
    for (const QString& name : names) {
        // The clock runs across the whole loop, so a look-up gets only what the earlier ones left:
        // after 45 s the next may take 15 s.
        const qint64 left = kQueryTimeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        ProcessRunner::Options o;
        o.program = QStringLiteral("xdg-mime");
        o.arguments = {QStringLiteral("query"), QStringLiteral("default"), name};
        o.timeoutMs = int(left);
        const ProcessRunner::Result r = ProcessRunner::run(o);
        const QString program = QString::fromUtf8(r.stdoutBytes).trimmed();
        if (r.ok() && !program.isEmpty())
            return program;
    }
    return {};
}

bool DesktopOpener::open(const QUrl& url)
{
    if (!available() || !url.isValid())
        return false;
    if (url.isLocalFile())
        return openLocal(url.toLocalFile(), url, Action::open);
    if (url.scheme().isEmpty())
        return false;
    return launch(url.toString(QUrl::FullyEncoded), url, Action::open);
}

bool DesktopOpener::openLocal(const QString& path, const QUrl& url, Action action)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false; // gone: nothing to say about it
    if (programFor(QMimeDatabase().mimeTypeForFile(info).name()).isEmpty()) {
        failed(url, action);
        return false;
    }
    return launch(info.absoluteFilePath(), url, action);
}

bool DesktopOpener::launch(const QString& target, const QUrl& url, Action action)
{
    // Not owned: a program that xdg-open runs in its own foreground goes on
    // after this opener and after the application.
    auto* process = new QProcess;
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({target});
    process->setStandardInputFile(QProcess::nullDevice());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // With m_context as receiver this connection ends with the opener, so `this` is alive whenever
    // the lambda runs. The deleteLater below hangs on the process itself and still frees it
    // afterwards.
    QObject::connect(process, &QProcess::finished, &m_context,
                     [this, url, action, clock](int code, QProcess::ExitStatus status) {
                         // An exit code of 3 after 2 s is reported, the same code after 70 s is
                         // not.
                         if ((code != 0 || status != QProcess::NormalExit) && clock->elapsed() < kLateMs)
                             failed(url, action);
                     });
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    // QProcess does not emit finished for a program that never started, so the object is deleted
    // and the failure told here.
    if (!process->waitForStarted()) {
        delete process;
        failed(url, action);
        return false;
    }
    return true;
}

bool DesktopOpener::reveal(const QString& path)
{
    return revealAll({path});
}

bool DesktopOpener::revealAll(const QStringList& paths)
{
    QStringList files;
    QStringList uris;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // exists() follows links and is false for a dangling one; the link itself is still an item
        // that can be shown.
        if (!info.exists() && !info.isSymLink())
            continue;
        files << info.absoluteFilePath();
        uris << QUrl::fromLocalFile(files.last()).toString(QUrl::FullyEncoded);
    }
    if (files.isEmpty())
        return false;

    // One request for all of them: one view with every item selected.
    if (m_bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
            "ShowItems");
        call << uris << QString();
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, kShowItemsTimeoutMs);
        // An error reply or a time-out is no ReplyMessage and falls through to opening the folder.
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
    }
    const QUrl first = QUrl::fromLocalFile(files.first());
    if (!available()) {
        failed(first, Action::reveal);
        return false;
    }
    // The folder is what gets opened, but `first` goes along so that a failure names the item the
    // caller asked for.
    return openLocal(QFileInfo(files.first()).absolutePath(), first, Action::reveal);
}
