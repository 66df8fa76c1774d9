#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

// A JPEG photo made smaller for a slide without ever holding it at full
// size: libjpeg decodes it row by row (at 1/2, 1/4 or 1/8 of its size where
// that still suffices) straight into the byte order the scaler reads, each
// row is folded into the smaller picture as it comes, and the result is
// encoded from the same rows. A full-size decode first, then a copy in
// another pixel format and then a scaled one, touched some 30 MB of fresh
// memory per 2400-pixel photo: most of a deck's first write.
namespace SmallJpeg {

struct Made {
    QByteArray data; // the new JPEG
    QSize size;      // upright
};

// The JPEG at `path` turned upright by its EXIF orientation, its longer side
// at most `longest` (never enlarged; the size as ImageLoader::fitted gives
// it), encoded at `quality` with the file's colour profile. Nothing when the
// file is no JPEG this path takes (CMYK, too large, unreadable): the caller
// decodes it the general way. A file cut short decodes as far as it goes,
// the rest grey, as any decoder shows it.
std::optional<Made> shrink(const QString& path, int longest, int quality);

} // namespace SmallJpeg
