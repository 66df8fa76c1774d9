/*
 * Reads pictures and writes them out as another format, a smaller copy or the pages of one PDF.
 * Conversion and shrinking share a path: load, adjust the QImage, write into a Workspace, publish
 * under the source's name. The PDF route skips that load and hands the paths to PicturePdf, which
 * also tells which pictures were damaged. Writing goes through Qt except for HEIC, which goes
 * through libheif, and failures come back as text for the user.
 */
#include "ImageConversion.h"

#include "PicturePdf.h"
#include "Workspace.h"

#include "base/Lang.h"
#include "privacy/HeifLibrary.h"
#include "privacy/ImageLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// Each libheif object goes into a unique_ptr once its creation has succeeded, so an early return
// releases whatever exists by then. Without the library the write just reports false.
bool writeHeic(const QImage& source, const QString& path, int quality)
{
    const bool alpha = source.hasAlphaChannel();
    // These two formats have the same byte order as the interleaved RGBA and RGB chroma chosen
    // below, so rows can be copied unchanged. Changing one means changing the other, and the bytes
    // per pixel in rowBytes.
    const QImage image = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const HeifLibrary* heif = HeifLibrary::get();
    if (image.isNull() || !heif)
        return false;
    std::unique_ptr<heif_context, decltype(&heif_context_free)> ctx(heif->heif_context_alloc(),
                                                                    heif->heif_context_free);
    heif_encoder* rawEncoder = nullptr;
    if (!ctx
        || heif->heif_context_get_encoder_for_format(ctx.get(), heif_compression_HEVC, &rawEncoder).code
               != heif_error_Ok)
        return false;
    std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(rawEncoder, heif->heif_encoder_release);
    heif->heif_encoder_set_lossy_quality(encoder.get(), quality);
    heif_image* rawImage = nullptr;
    if (heif->heif_image_create(image.width(), image.height(), heif_colorspace_RGB,
                                alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &rawImage)
            .code
        != heif_error_Ok)
        return false;
    std::unique_ptr<heif_image, decltype(&heif_image_release)> heifImage(rawImage, heif->heif_image_release);
    if (heif->heif_image_add_plane(heifImage.get(), heif_channel_interleaved, image.width(), image.height(), 8).code
        != heif_error_Ok)
        return false;
    int stride = 0;
    uint8_t* plane = heif->heif_image_get_plane(heifImage.get(), heif_channel_interleaved, &stride);
    if (!plane)
        return false;
    // Source and plane each have their own stride: 1001 RGB pixels are 3003 bytes, which QImage
    // stores as 3004. So only the pixel bytes of each row are copied, and the row offset is
    // computed in qsizetype because a large picture could overflow an int.
    const int rowBytes = image.width() * (alpha ? 4 : 3);
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), rowBytes, plane + qsizetype(y) * stride);
    if (heif->heif_context_encode_image(ctx.get(), heifImage.get(), encoder.get(), nullptr, nullptr).code
        != heif_error_Ok)
        return false;
    return heif->heif_context_write_to_file(ctx.get(), QFile::encodeName(path).constData()).code == heif_error_Ok;
}

} // namespace

QString ImageConversion::openFailure() { return L("Görsel açılamadı.", "Couldn't open the image."); }
QString ImageConversion::writeFailure() { return L("Görsel yazılamadı.", "Couldn't write the image."); }

QImage ImageConversion::load(const QString& path)
{
    return ImageLoader::fromFile(path);
}

QImage ImageConversion::flatten(const QImage& image)
{
    // If no white copy could be made, the picture goes on as it is, so the caller never loses a
    // picture it had.
    const QImage flat = ImageLoader::onWhite(image);
    return flat.isNull() ? image : flat;
}

bool ImageConversion::write(const QImage& image, const QString& key, const QString& path, int quality)
{
    if (key == "heic")
        return writeHeic(image, path, quality);
    // Maps our keys to Qt's format names. A key that is not here gives an empty name and is
    // refused before a writer is made.
    static const QHash<QString, QByteArray> formats{{"jpg", "jpeg"}, {"png", "png"}, {"tiff", "tiff"}, {"gif", "gif"}};
    const QByteArray format = formats.value(key);
    if (format.isEmpty())
        return false;
    QImageWriter writer(path, format);
    if (key == "jpg")
        writer.setQuality(quality);
    // PNG is lossless whatever the level: zlib's fastest level (Qt's
    // quality 80) writes a 12-megapixel photo about four times faster than
    // the default and still a little smaller than vips does.
    if (key == "png")
        writer.setQuality(80);
    if (key == "tiff")
        writer.setCompression(1); // LZW: lossless and still smaller
    return writer.write(image);
}

Result<Converted> ImageConversion::imagesToPDF(const QStringList& paths)
{
    if (paths.isEmpty())
        return Failure{L("Görsel yok.", "No images.")};
    Workspace work;
    if (!work.isValid())
        return Failure{L("PDF oluşturulamadı.", "Couldn't make the PDF.")};
    // A JPEG costs only a look at its header; a picture that has to be
    // decoded holds some 80 MB while it is encoded again: two at a time.
    QThreadPool pool;
    // A pool of its own keeps this limit to the one call and leaves the global pool as it was.
    pool.setMaxThreadCount(2);
    // Mapping over indexes instead of paths gives every picture its own work file, even when the
    // same path comes twice. Results keep the order of the input, so prepared[i] belongs to
    // paths[i] although two run at once. The call blocks, so the references it captures stay
    // valid.
    QList<int> order(paths.size());
    std::iota(order.begin(), order.end(), 0);
    const auto prepared = QtConcurrent::blockingMapped<std::vector<std::optional<PicturePdf::Picture>>>(
        &pool, order, [&paths, &work](int i) {
            return PicturePdf::prepare(paths.at(i), work.path(QStringLiteral("picture-%1").arg(i)));
        });
    std::vector<PicturePdf::Picture> pictures;
    QStringList damaged;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const std::optional<PicturePdf::Picture>& picture = prepared.at(size_t(i));
        if (!picture)
            continue; // one unreadable picture only loses its page
        // A damaged picture keeps its page; its name is only collected for the note to the user.
        pictures.push_back(*picture);
        if (picture->damaged)
            damaged << QFileInfo(paths.at(i)).fileName();
    }
    if (pictures.empty())
        return Failure{openFailure()};
    const QString file = work.path("out.pdf");
    if (!PicturePdf::write(pictures, file))
        return Failure{L("PDF oluşturulamadı.", "Couldn't make the PDF.")};
    const QString& first = paths.first();
    // Three paths starting with beach.jpg give the name "beach and 2 more". The count comes from
    // the paths asked for, so pictures that were skipped are in it.
    const qsizetype more = paths.size() - 1;
    const QString suffix = more > 0 ? L(" ve \\(n) görsel", " and \\(n) more", {QString::number(more)}) : QString();
    const Result<QString> made = Workspace::publish(file, Workspace::folder(first), Workspace::stem(first) + suffix, "pdf");
    if (!made)
        return made;
    Converted result(made.value());
    result.damaged = damaged;
    return result;
}

QString ImageConversion::damagedNote(const QStringList& names)
{
    if (names.size() == 1)
        return L("Bir görsel hasarlıydı: \\(name)", "A picture was damaged: \\(name)", {names.first()});
    return L("\\(n) görsel hasarlıydı", "\\(n) pictures were damaged", {QString::number(names.size())});
}

Result<Converted> ImageConversion::convert(const QString& path, const QString& key)
{
    // Must come before the load: the PDF is built from the path, so that a whole JPEG can keep its
    // own bytes.
    if (key == "pdf")
        return imagesToPDF({path});
    const QImage image = load(path);
    if (image.isNull())
        return Failure{openFailure()};
    Workspace work;
    const QString file = work.path("out." + key);
    // Only JPEG is flattened; the other formats get the picture as loaded. An unknown key is
    // turned away by write and ends as a write failure.
    if (!work.isValid() || !write(key == "jpg" ? flatten(image) : image, key, file))
        return Failure{writeFailure()};
    return Workspace::publish(file, Workspace::folder(path), Workspace::stem(path), key);
}

Result<QString> ImageConversion::shrink(const QString& path)
{
    QImage image = load(path);
    if (image.isNull())
        return Failure{openFailure()};
    const int longest = std::max(image.width(), image.height());
    if (longest > kShrinkSide) {
        const double scale = double(kShrinkSide) / longest;
        // 4000 by 3000 scales by 0.512 to 2048 by 1536. A 10000 by 2 strip would round to a height
        // of 0, which max lifts to 1. The size already holds the proportions, so scaled is told to
        // ignore them.
        const QSize size(std::max(1, qRound(image.width() * scale)), std::max(1, qRound(image.height() * scale)));
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Only a PNG with an alpha channel stays a PNG; anything else becomes a JPEG on white. The
    // test asks for the channel, not for transparent pixels, so a fully opaque picture that
    // carries one counts too. The shrink quality has no effect on the PNG branch.
    const bool keepsAlpha = Workspace::extension(path) == "png" && image.hasAlphaChannel();
    const QString key = keepsAlpha ? "png" : "jpg";
    Workspace work;
    const QString file = work.path("out." + key);
    if (!work.isValid() || !write(keepsAlpha ? image : flatten(image), key, file, kShrinkQuality))
        return Failure{writeFailure()};
    return Workspace::publish(file, Workspace::folder(path), Workspace::stem(path) + L(" küçük", " small"), key);
}
