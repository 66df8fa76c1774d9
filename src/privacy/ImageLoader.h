#pragma once

#include "privacy/BrainOutput.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// Decodes pictures for checking with bounded memory: Qt's readers under an
// allocation cap, HEIC through libheif under a pixel cap. A null image means
// the picture could not be decoded (or was too large to decode safely).
class ImageLoader {
public:
    static constexpr int kAllocationLimitMB = 256;
    static constexpr qint64 kMaxPixels = 64'000'000;

    // Only regular files are opened: a FIFO or device named like a picture
    // gives a null image instead of a read that never ends.
    static QImage fromFile(const QString& path);
    // The picture upright with its longer side at most `longest` pixels
    // (never enlarged; the shorter side rounded down, at least 1). A JPEG is
    // decoded at about that size (its DCT scaling), so a photo shown small
    // never costs its full size.
    static QImage fromFile(const QString& path, int longest);
    // `size` shrunk so that its longer side is at most `longest`.
    static QSize fitted(QSize size, int longest);
    static QImage fromData(const QByteArray& bytes);

    // The picture laid on opaque white (RGB32), as paper shows it; a null
    // image when the memory cannot be had.
    static QImage onWhite(const QImage& image);

    // The picture as the AI is shown it: at most `longest` pixels on its
    // longer side, on white, as a JPEG; nothing when it cannot be read.
    static std::optional<BrainOutput::Image> forModel(const QString& path, double longest);

    // True when the bytes start like a HEIF/HEIC container.
    static bool looksLikeHeif(const QByteArray& head);
};
