#pragma once

#include <QByteArray>

#include <optional>

class QIODevice;

// What a JPEG file says of itself before its first scan: enough to place its
// compressed bytes in a PDF as they stand, and to know when that is unsafe.
struct JpegHeader {
    enum class Coding { Baseline, Extended, Progressive, Other };

    int width = 0; // as stored, before the orientation is applied
    int height = 0;
    int components = 0; // 1 grey, 3 colour, 4 CMYK or YCCK
    int precision = 0;  // bits per sample
    Coding coding = Coding::Other;
    // EXIF 1…8, found the way Qt's JPEG reader finds it, so that a page made
    // from the bytes stands as a page made from the decoded picture.
    int orientation = 1;
    bool jfif = false;
    bool adobe = false;
    int adobeTransform = -1;
    bool rgbNames = false; // components named 'R', 'G', 'B'
    // The embedded colour profile, its pieces joined; empty when there is
    // none or it does not describe the file's components.
    QByteArray iccProfile;

    // Reads from the device's current position; nothing when the bytes are
    // no JPEG or end before the first scan.
    static std::optional<JpegHeader> read(QIODevice& device);

    // Reads on from just past the first scan's header (where read() stops):
    // true when the scans hold data and the end marker follows them. A file
    // cut short fails here, though its header reads well.
    static bool restIsWhole(QIODevice& device);

    // True when a PDF viewer decodes the bytes, untouched, to the colours a
    // JPEG decoder gives: 8-bit grey or colour, baseline or progressive, and
    // one reading of whether the colour is stored as RGB or YCbCr.
    bool fitsPdf() const;
};
