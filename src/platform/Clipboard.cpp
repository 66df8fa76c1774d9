#include "platform/Clipboard.h"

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
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return nullptr;
    return QGuiApplication::clipboard();
}

} // namespace

SessionClipboard::SessionClipboard()
{
    QClipboard* clipboard = shared();
    if (!clipboard)
        return;
    m_counter = new QObject(clipboard);
    QObject::connect(clipboard, &QClipboard::changed, m_counter, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            ++m_changes;
    });
}

SessionClipboard::~SessionClipboard()
{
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

std::optional<QString> SessionClipboard::text() const
{
    if (!available())
        return std::nullopt;
    const QMimeData* mime = shared()->mimeData();
    if (!mime || !mime->hasText())
        return std::nullopt;
    return mime->text();
}

bool SessionClipboard::secret() const
{
    if (!available())
        return false;
    const QMimeData* mime = shared()->mimeData();
    return mime && mime->hasFormat(kSecretHint) && mime->data(kSecretHint).trimmed() == "secret";
}

QStringList SessionClipboard::formats() const
{
    if (!available())
        return {};
    const QMimeData* mime = shared()->mimeData();
    return mime ? mime->formats() : QStringList();
}

void SessionClipboard::setText(const QString& text)
{
    if (available())
        shared()->setText(text);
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
