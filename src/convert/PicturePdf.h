#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// A PDF of pictures, one A4 page each (see ImageConversion::imagesToPDF for
// the layout). A JPEG goes in as its own compressed bytes, the page's
// transform turning it upright; only what a PDF cannot carry that way
// (other formats, a CMYK or arithmetic-coded JPEG, a JPEG that is not whole)
// is decoded, and then encoded once. Each picture's bytes are copied from
// its file into the PDF as it is written.
namespace PicturePdf {

// What one page's image stream is made of: the bytes of `file`, read when
// the PDF is written.
struct Picture {
    QString file;
    qint64 size = 0;
    QByteArray head;   // the file's bytes up to its first scan, checked again on writing
    QByteArray filter; // "/DCTDecode" or "/FlateDecode"
    int width = 0;     // as stored
    int height = 0;
    int components = 0; // 1 or 3
    int orientation = 1; // EXIF 1…8
    QByteArray iccProfile;
    // A JPEG cut short or with an empty scan: decoded as far as it goes (the
    // rest comes out grey) rather than passed on as it is.
    bool damaged = false;
};

// The picture at `path` ready for its page, or nothing when the file gives
// no picture. A decoded picture is encoded into the new file `scratch`.
// Safe on any thread.
std::optional<Picture> prepare(const QString& path, const QString& scratch);

// Writes one page per picture, in order, to `file`; false when the PDF
// cannot be made or a picture's file changed since it was prepared.
bool write(const std::vector<Picture>& pictures, const QString& file);

} // namespace PicturePdf
