/*
 * Serves the session's clipboard along two separate paths. Copies and change counting use
 * QClipboard directly, while a read is queued as a task on a SerialQueue and its answer comes back
 * through onMain. The task picks its source by DISPLAY: the X11 selection reader when it is set,
 * wl-paste when it is empty. Both sources fill the same ClipboardContent, so callers cannot tell
 * them apart.
 */
#include "platform/Clipboard.h"

#include "platform/MainThread.h"
#include "platform/ProcessRunner.h"
#include "platform/SerialQueue.h"
#include "platform/X11SelectionReader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace {

QClipboard* shared()
{
    // The offscreen and minimal platforms keep a clipboard of their own
    // process only: no other app sees it.
    if (!qGuiApp)
        return nullptr;
    const QString platform = QGuiApplication::platformName();
    // Wayland is matched by prefix because Qt's plugin names carry suffixes, as in "wayland-egl".
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return nullptr;
    return QGuiApplication::clipboard();
}

ClipboardContent readX11(const QByteArray& display, qsizetype maxBytes, const QStringList& unlessOffered)
{
    const X11SelectionReader::Result r = X11SelectionReader::readText(display, maxBytes, unlessOffered);
    // Filled by position, so the order must follow the members of ClipboardContent.
    return {r.formats, r.text, r.tooLarge, r.noAnswer};
}

// A Wayland session without XWayland: wl-paste, with the same limits.
ClipboardContent readWayland(qsizetype maxBytes, const QStringList& unlessOffered)
{
    ClipboardContent content;
    ProcessRunner::Options list;
    list.program = QStringLiteral("wl-paste");
    list.arguments = {QStringLiteral("--list-types")};
    list.timeoutMs = X11SelectionReader::kAnswerMs;
    list.maxOutput = 64 * 1024;
    const ProcessRunner::Result types = ProcessRunner::run(list);
    // Only a timeout counts as no answer; any other failed listing returns empty content with no
    // flag set.
    content.noAnswer = types.timedOut;
    if (!types.ok())
        return content;
    content.formats = QString::fromUtf8(types.stdoutBytes).split('\n', Qt::SkipEmptyParts);
    // The formats stay filled in on this early return, so the caller can see which one stopped the
    // read.
    for (const QString& type : unlessOffered)
        if (content.formats.contains(type))
            return content;
    QString target;
    // Listed by preference, and the first match stays: an offer of "text/plain" and "UTF8_STRING"
    // fetches "UTF8_STRING".
    for (const char* name : {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"})
        if (target.isEmpty() && content.formats.contains(QLatin1String(name)))
            target = QLatin1String(name);
    if (target.isEmpty())
        return content;
    ProcessRunner::Options paste;
    paste.program = QStringLiteral("wl-paste");
    paste.arguments = {QStringLiteral("--no-newline"), QStringLiteral("--type"), target};
    paste.timeoutMs = X11SelectionReader::kWholeMs;
    paste.maxOutput = maxBytes;
    const ProcessRunner::Result text = ProcessRunner::run(paste);
    content.noAnswer = text.timedOut;
    // Output cut at maxBytes is reported as too large and dropped, never passed on as partial
    // text.
    content.tooLarge = text.truncated;
    if (text.ok() && !text.truncated)
        content.text = QString::fromUtf8(text.stdoutBytes);
    return content;
}

} // namespace

SessionClipboard::SessionClipboard()
{
    QClipboard* clipboard = shared();
    if (!clipboard)
        return;
    // A child of the clipboard, so it is deleted along with it; the QPointer then turns null and
    // available() answers false.
    m_counter = new QObject(clipboard);
    QObject::connect(clipboard, &QClipboard::changed, m_counter, [this](QClipboard::Mode mode) {
        // Other modes, such as the X11 mouse selection, do not count as a change.
        if (mode == QClipboard::Clipboard)
            ++m_changes;
    });
}

SessionClipboard::~SessionClipboard()
{
    // Ends the connection whose lambda holds `this`.
    delete m_counter.data();
}

bool SessionClipboard::available() const
{
    return m_counter != nullptr;
}

quint64 SessionClipboard::changeCount() const
{
    return m_changes;
}

void SessionClipboard::read(qsizetype maxBytes, const QStringList& unlessOffered, QObject* context, Done done)
{
    auto deliver = guarded(context, std::move(done));
    if (!available()) {
        onMain([deliver] { deliver(ClipboardContent{}); });
        return;
    }
    if (!m_reads)
        m_reads = std::make_unique<SerialQueue>(QStringLiteral("zumbak.pano"));
    const QByteArray display = qgetenv("DISPLAY");
    // The task captures copies and not `this`, so it uses no member of this object.
    m_reads->async([display, maxBytes, unlessOffered, deliver] {
        const ClipboardContent content = display.isEmpty() ? readWayland(maxBytes, unlessOffered)
                                                           : readX11(display, maxBytes, unlessOffered);
        onMain([deliver, content] { deliver(content); });
    });
}

void SessionClipboard::setText(const QString& text)
{
    if (available())
        shared()->setText(text);
}

void SessionClipboard::setHtml(const QString& html, const QString& plain)
{
    if (!available())
        return;
    auto* mime = new QMimeData;
    mime->setHtml(html);
    // With no plain form, HTML is the only format set.
    if (!plain.isEmpty())
        mime->setText(plain);
    // The clipboard takes ownership of the mime data.
    shared()->setMimeData(mime);
}

void SessionClipboard::setFiles(const QStringList& paths)
{
    if (!available())
        return;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    shared()->setMimeData(mime);
}
