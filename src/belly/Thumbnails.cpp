#include "belly/Thumbnails.h"

#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "privacy/ImageLoader.h"
#include "privacy/PdfText.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>
#include <QThreadPool>
#include <QUrl>

#include <sys/stat.h>

#include <atomic>

namespace {

// About 48 MB of decoded pictures; the grid may list thousands of items.
constexpr qint64 kCacheBytes = 48LL * 1024 * 1024;
constexpr int kVideoTimeoutMs = 5000;
// Desktop thumbnails are at most 1024 pixels square; anything far larger is no thumbnail.
constexpr qint64 kMaxCachedThumbBytes = 16LL * 1024 * 1024;

QImage fitted(const QImage& image, int pixels)
{
    if (image.isNull() || (image.width() <= pixels && image.height() <= pixels))
        return image;
    return image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Decodes a picture from `device` at most `pixels` on its longest side, the
// orientation it records applied; formats that can decode smaller do so.
QImage readScaled(QIODevice* device, int pixels)
{
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(ImageLoader::kAllocationLimitMB);
    if (!reader.canRead())
        return {};
    const QSize size = reader.size();
    if (size.isValid()) {
        if (qint64(size.width()) * size.height() > ImageLoader::kMaxPixels)
            return {};
        if (size.width() > pixels || size.height() > pixels) {
            // The longest side is the same before and after the orientation is applied.
            reader.setScaledSize(size.scaled(pixels, pixels, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        }
    }
    QImage image;
    if (!reader.read(&image))
        return {};
    return fitted(image, pixels);
}

QImage pictureOf(const QString& path, int pixels)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImage image = readScaled(&file, pixels);
    if (!image.isNull())
        return image;
    file.seek(0);
    if (ImageLoader::looksLikeHeif(file.peek(12)))
        return fitted(ImageLoader::fromFile(path), pixels);
    return {};
}

QImage pdfPageOf(const QString& path, int pixels)
{
    const std::unique_ptr<PdfText> pdf = PdfText::open(path);
    if (!pdf || pdf->pageCount() < 1)
        return {};
    return fitted(pdf->renderPage(0, QSizeF(pixels, pixels)), pixels);
}

QImage videoFrameOf(const QString& path, int pixels, bool seek, bool* timedOut)
{
    ProcessRunner::Options options;
    options.program = QStringLiteral("ffmpeg");
    options.arguments = {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                         QStringLiteral("-loglevel"), QStringLiteral("error")};
    if (seek)
        options.arguments << QStringLiteral("-ss") << QStringLiteral("1");
    // "file:" keeps a name from being read as another protocol; the
    // whitelist keeps a container from pulling in anything but local files.
    options.arguments << QStringLiteral("-protocol_whitelist") << QStringLiteral("file")
                      << QStringLiteral("-i") << QStringLiteral("file:") + QFileInfo(path).absoluteFilePath()
                      << QStringLiteral("-frames:v") << QStringLiteral("1")
                      << QStringLiteral("-vf")
                      << QStringLiteral("scale=w='min(iw,%1)':h='min(ih,%1)':force_original_aspect_ratio=decrease").arg(pixels)
                      << QStringLiteral("-f") << QStringLiteral("image2pipe") << QStringLiteral("-c:v")
                      << QStringLiteral("png") << QStringLiteral("-");
    options.timeoutMs = kVideoTimeoutMs;
    options.graceMs = 500;
    options.maxOutput = 8 * 1024 * 1024;
    const ProcessRunner::Result result = ProcessRunner::run(options);
    *timedOut = result.timedOut;
    if (!result.ok() || result.truncated || result.stdoutBytes.isEmpty())
        return {};
    QByteArray bytes = result.stdoutBytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return readScaled(&buffer, pixels);
}

QImage videoOf(const QString& path, int pixels)
{
    // A second in, past the black of a fade-in; short clips have no such frame.
    bool timedOut = false;
    QImage image = videoFrameOf(path, pixels, true, &timedOut);
    if (image.isNull() && !timedOut)
        image = videoFrameOf(path, pixels, false, &timedOut);
    return image;
}

quint32 bigEndian32(const QByteArray& bytes, qsizetype at)
{
    return (quint32(quint8(bytes[at])) << 24) | (quint32(quint8(bytes[at + 1])) << 16)
           | (quint32(quint8(bytes[at + 2])) << 8) | quint32(quint8(bytes[at + 3]));
}

// The value of a PNG tEXt chunk before the image data. Qt's reader splits
// keys at ':', and the thumbnail keys are "Thumb::…".
QByteArray pngText(const QByteArray& png, const QByteArray& key)
{
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = bigEndian32(png, at);
        const QByteArray type = png.mid(at + 4, 4);
        if (length > quint32(png.size() - at - 12) || type == "IDAT" || type == "IEND")
            break;
        if (type == "tEXt") {
            const QByteArray data = png.mid(at + 8, length);
            const qsizetype zero = data.indexOf('\0');
            if (zero > 0 && data.left(zero) == key)
                return data.mid(zero + 1);
        }
        at += 12 + qsizetype(length);
    }
    return {};
}

// The desktop's shared thumbnail cache, used only while it still matches
// the file's modification time.
QImage desktopThumbnailOf(const QString& path, qint64 mtime, int pixels)
{
    const QString cacheRoot = QFileInfo(Paths::cacheDir()).path() + QStringLiteral("/thumbnails/");
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex())
                         + QStringLiteral(".png");
    for (const char* folder : {"large", "normal"}) {
        const QString thumb = cacheRoot + QLatin1String(folder) + '/' + name;
        struct stat info {};
        if (::stat(QFile::encodeName(thumb).constData(), &info) != 0 || !S_ISREG(info.st_mode)
            || info.st_size > kMaxCachedThumbBytes)
            continue;
        QFile file(thumb);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.read(kMaxCachedThumbBytes);
        if (pngText(bytes, "Thumb::MTime") != QByteArray::number(mtime))
            continue;
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::ReadOnly))
            continue;
        QImage image = readScaled(&buffer, pixels);
        if (!image.isNull())
            return image;
    }
    return {};
}

bool isVideo(const QString& extension)
{
    static const QSet<QString> videos = {"mov", "mp4", "m4v", "webm", "mkv", "avi"};
    return videos.contains(extension);
}

} // namespace

struct Thumbnails::Shared {
    QMutex lock;
    Thumbnails* owner = nullptr; // null once the owner is gone
    QSet<QString> queued;        // requested, not started
    QSet<QString> running;       // started, answer not yet delivered
    std::atomic<bool> closing{false};
};

Thumbnails::Thumbnails(QObject* parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
    , m_pool(new QThreadPool(this))
{
    m_shared->owner = this;
    m_pool->setMaxThreadCount(2);
    m_cache.setMaxCost(kCacheBytes);
}

Thumbnails::~Thumbnails()
{
    {
        QMutexLocker locker(&m_shared->lock);
        m_shared->owner = nullptr;
        m_shared->queued.clear();
    }
    m_shared->closing = true;
    m_pool->clear();
    // At most two pictures are being made, each bounded in time.
    m_pool->waitForDone();
}

void Thumbnails::request(const QString& id, const QString& path)
{
    if (m_cache.contains(id) || m_none.contains(id))
        return;
    {
        QMutexLocker locker(&m_shared->lock);
        if (m_shared->queued.contains(id) || m_shared->running.contains(id))
            return;
        m_shared->queued.insert(id);
    }
    const std::shared_ptr<Shared> shared = m_shared;
    m_pool->start([shared, id, path] {
        {
            QMutexLocker locker(&shared->lock);
            // Forgotten, or the owner is gone.
            if (!shared->queued.remove(id))
                return;
            shared->running.insert(id);
        }
        const QImage image = shared->closing ? QImage() : make(path);
        QMutexLocker locker(&shared->lock);
        Thumbnails* owner = shared->owner;
        if (!owner)
            return;
        // Posted under the lock: the owner cannot be destroyed before the
        // event is queued, and Qt drops the event if it is destroyed after.
        QMetaObject::invokeMethod(
            owner,
            [owner, id, image] {
                {
                    QMutexLocker inner(&owner->m_shared->lock);
                    owner->m_shared->running.remove(id);
                }
                if (image.isNull())
                    owner->m_none.insert(id);
                else
                    owner->m_cache.insert(id, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
                emit owner->ready(id, image);
            },
            Qt::QueuedConnection);
    });
}

void Thumbnails::forget(const QString& id)
{
    QMutexLocker locker(&m_shared->lock);
    m_shared->queued.remove(id);
}

QImage Thumbnails::cached(const QString& id) const
{
    const QImage* image = m_cache.object(id);
    return image ? *image : QImage();
}

bool Thumbnails::pending(const QString& id) const
{
    QMutexLocker locker(&m_shared->lock);
    return m_shared->queued.contains(id) || m_shared->running.contains(id);
}

QImage Thumbnails::make(const QString& path, int pixels)
{
    if (path.isEmpty() || pixels < 1)
        return {};
    // Only files and folders: a FIFO or a device would block or never end.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    const qint64 mtime = qint64(info.st_mtime);
    if (S_ISDIR(info.st_mode))
        return desktopThumbnailOf(path, mtime, pixels);
    if (!S_ISREG(info.st_mode))
        return {};

    const QString extension = Paths::extension(path).toLower();
    QImage image;
    if (isVideo(extension))
        image = videoOf(path, pixels);
    else if (extension == QLatin1String("pdf"))
        image = pdfPageOf(path, pixels);
    else
        image = pictureOf(path, pixels);
    if (image.isNull())
        image = desktopThumbnailOf(path, mtime, pixels);
    return image;
}
