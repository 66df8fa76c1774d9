#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

// JPEG bytes made in the tests: a picture whose four quarters differ, so
// that a turn or a mirror shows, and the EXIF orientation segment cameras
// write.
namespace Jpegs {

// Red, green, blue and yellow quarters (top left, top right, bottom left,
// bottom right), encoded at `quality`, progressive when asked.
inline QByteArray quarters(int width, int height, bool progressive = false, int quality = 92)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = width / 2;
    const int h = height / 2;
    painter.fillRect(0, 0, w, h, QColor(220, 30, 30));
    painter.fillRect(w, 0, width - w, h, QColor(30, 200, 40));
    painter.fillRect(0, h, w, height - h, QColor(30, 40, 220));
    painter.fillRect(w, h, width - w, height - h, QColor(240, 220, 20));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// `jpeg` with an APP1 EXIF segment right after its start whose first IFD
// holds `orientation` as one SHORT (big- or little-endian TIFF).
inline QByteArray withOrientation(const QByteArray& jpeg, int orientation, bool bigEndian = true)
{
    const auto u16 = [bigEndian](int v) {
        const char hi = char((v >> 8) & 0xFF), lo = char(v & 0xFF);
        return bigEndian ? QByteArray(&hi, 1) + QByteArray(&lo, 1) : QByteArray(&lo, 1) + QByteArray(&hi, 1);
    };
    const auto u32 = [&](int v) { return bigEndian ? u16(0) + u16(v) : u16(v) + u16(0); };
    const QByteArray tiff = (bigEndian ? QByteArray("MM") : QByteArray("II")) + u16(42) + u32(8) + u16(1)
                            + u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0) + u32(0);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const QByteArray segment = QByteArray("\xFF\xE1", 2) + char((payload.size() + 2) >> 8)
                               + char((payload.size() + 2) & 0xFF) + payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace Jpegs
