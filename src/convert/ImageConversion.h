#pragma once

#include "Converted.h"

#include "platform/Result.h"

#include <QImage>
#include <QString>
#include <QStringList>

// Pictures: several into one PDF, one into another format, a smaller copy
// for sharing. Also the picture reading and writing the other converters
// share.
class ImageConversion {
public:
    static constexpr double kA4Width = 595.28;   // points
    static constexpr double kA4Height = 841.89;
    static constexpr double kLandscapeRatio = 1.05;
    static constexpr double kPageMargin = 64;    // per axis, half on each side
    static constexpr int kShrinkSide = 2048;
    static constexpr int kShrinkQuality = 72;
    static constexpr int kQuality = 90;

    // One A4 page per picture, in order, turned to landscape for a picture
    // wider than kLandscapeRatio times its height; the picture centred at
    // one point per pixel at most, inside kPageMargin, with a faint frame.
    // A JPEG keeps its own bytes (PicturePdf); one that is not whole is
    // decoded, and named in `damaged`.
    static Result<Converted> imagesToPDF(const QStringList& paths);
    // `key`: "pdf", "jpg", "png", "heic", "tiff".
    static Result<Converted> convert(const QString& path, const QString& key);
    static Result<QString> shrink(const QString& path);

    // The picture upright and at full size (also when the file gives no
    // size), or a null image.
    static QImage load(const QString& path);
    // Writes in the format of `key` ("jpg", "png", "heic", "tiff", "gif");
    // false for any other key or a failed write.
    static bool write(const QImage& image, const QString& key, const QString& path, int quality = kQuality);
    // Drawn on opaque white: what JPEG gets, so transparency turns white.
    static QImage flatten(const QImage& image);

    // The line for the damaged pictures `names` that went in all the same.
    static QString damagedNote(const QStringList& names);
    static QString openFailure();
    static QString writeFailure();
};
