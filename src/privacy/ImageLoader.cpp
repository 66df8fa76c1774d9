#include "ImageLoader.h"

#include "HeifLibrary.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QImage decodeHeif(const QByteArray& bytes)
{
    const HeifLibrary* heif = HeifLibrary::get();
    if (!heif)
        return {};
    std::unique_ptr<heif_context, decltype(&heif_context_free)> ctx(heif->heif_context_alloc(),
                                                                    heif->heif_context_free);
    if (!ctx)
        return {};
    if (heif->heif_context_read_from_memory_without_copy(ctx.get(), bytes.constData(), size_t(bytes.size()), nullptr)
            .code
        != heif_error_Ok)
        return {};
    heif_image_handle* rawHandle = nullptr;
    if (heif->heif_context_get_primary_image_handle(ctx.get(), &rawHandle).code != heif_error_Ok || !rawHandle)
        return {};
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(
        rawHandle, heif->heif_image_handle_release);
    const int w = heif->heif_image_handle_get_width(handle.get());
    const int h = heif->heif_image_handle_get_height(handle.get());
    if (w < 1 || h < 1 || qint64(w) * h > ImageLoader::kMaxPixels)
        return {};
    heif_image* rawImage = nullptr;
    if (heif->heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code
            != heif_error_Ok
        || !rawImage)
        return {};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif->heif_image_release);
    int stride = 0;
    const uint8_t* plane = heif->heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int iw = heif->heif_image_get_width(image.get(), heif_channel_interleaved);
    const int ih = heif->heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || iw < 1 || ih < 1 || stride < iw * 3)
        return {};
    // Copy out: the plane dies with the heif image.
    return QImage(plane, iw, ih, stride, QImage::Format_RGB888).copy();
}

// The size to ask of the reader for a picture shown at `shown`: Qt's JPEG
// reader decodes at num/8 of the full size, num = ceil(8 / the smaller
// ratio), then scales smoothly to the size asked. libjpeg-turbo is quick at
// 8/8, 4/8, 2/8 and 1/8 only: its other steps (6/8 for 2400 → 1600 pixels)
// cost more than a whole decode. So a ratio that would pick another step
// asks for the next quicker one, and the rest is scaled afterwards; an
// invalid size means a whole decode.
QSize decodeSize(QSize stored, QSize shown)
{
    const double ratio = std::min(double(stored.width()) / shown.width(), double(stored.height()) / shown.height());
    const int num = std::clamp(int(std::ceil(8 / ratio)), 1, 8);
    if ((num & (num - 1)) == 0)
        return shown;
    const int quick = num < 4 ? 4 : 8;
    if (quick == 8)
        return {};
    return QSize(stored.width() * quick / 8, stored.height() * quick / 8);
}

// `longest` > 0 asks for the picture no larger than that, decoded at about
// that size where the format can (JPEG).
QImage decodeWithQt(QIODevice* device, int longest = 0)
{
    QImageReader reader(device);
    reader.setAllocationLimit(ImageLoader::kAllocationLimitMB);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > ImageLoader::kMaxPixels)
        return {};
    if (longest > 0 && size.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // The scaled size is of the picture as stored, before it is turned.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize upright = turned ? size.transposed() : size;
        const QSize shown = ImageLoader::fitted(upright, longest);
        if (shown != upright) {
            const QSize decoded = decodeSize(turned ? size.transposed() : size, shown);
            if (decoded.isValid())
                reader.setScaledSize(turned ? decoded.transposed() : decoded);
        }
    }
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

} // namespace

bool ImageLoader::looksLikeHeif(const QByteArray& head)
{
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return false;
    const QByteArray brand = head.mid(8, 4);
    return brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis" || brand == "hevc"
           || brand == "hevx" || brand == "mif1" || brand == "msf1" || brand == "avif";
}

QImage ImageLoader::fromFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (looksLikeHeif(file.peek(12))) {
        // libheif wants the whole container in memory; a HEIC beyond this
        // is no photo.
        if (file.size() > qint64(kAllocationLimitMB) * 1024 * 1024)
            return {};
        return decodeHeif(file.readAll());
    }
    return decodeWithQt(&file);
}

QSize ImageLoader::fitted(QSize size, int longest)
{
    const qint64 longer = std::max(size.width(), size.height());
    if (longer <= longest || longer <= 0)
        return size;
    // Integer arithmetic: w * longest / longer in floating point can land a
    // pixel short of `longest` on the longer side.
    const qint64 limit = std::max(longest, 0);
    return QSize(int(std::max<qint64>(1, size.width() * limit / longer)),
                 int(std::max<qint64>(1, size.height() * limit / longer)));
}

QImage ImageLoader::fromFile(const QString& path, int longest)
{
    QImage image;
    if (QFileInfo(path).isFile()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        if (looksLikeHeif(file.peek(12)))
            image = fromFile(path); // libheif decodes at full size only
        else
            image = decodeWithQt(&file, longest);
    }
    const QSize shown = fitted(image.size(), longest);
    if (image.isNull() || shown == image.size())
        return image;
    return image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ImageLoader::fromData(const QByteArray& bytes)
{
    if (looksLikeHeif(bytes.left(12)))
        return decodeHeif(bytes);
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return decodeWithQt(&buffer);
}

QImage ImageLoader::onWhite(const QImage& image)
{
    QImage paper(image.size(), QImage::Format_RGB32);
    if (paper.isNull())
        return paper;
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, image);
    painter.end();
    return paper;
}

std::optional<BrainOutput::Image> ImageLoader::forModel(const QString& path, double longest)
{
    // Decoded no larger than needed; the exact size follows.
    const QImage image = fromFile(path, int(std::min(std::ceil(longest), 1e9)));
    if (image.isNull())
        return std::nullopt;
    const double scale = std::min(1.0, longest / double(std::max(image.width(), image.height())));
    // The small lift keeps 3000 × (1400 / 3000) at 1400, not 1399.
    const QSize size(std::max(1, int(std::floor(image.width() * scale + 1e-9))),
                     std::max(1, int(std::floor(image.height() * scale + 1e-9))));
    const QImage sized =
        size == image.size() ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage flat = onWhite(sized);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (flat.isNull() || !flat.save(&buffer, "JPEG", 80) || jpeg.isEmpty())
        return std::nullopt;
    return BrainOutput::Image{QStringLiteral("image/jpeg"), QString::fromLatin1(jpeg.toBase64())};
}
