#include "DataAddress.h"

#include <QBuffer>
#include <QImageReader>

std::optional<DataAddress::Picture> DataAddress::picture(const QString& source)
{
    if (!source.startsWith(QLatin1String("data:image/")))
        return std::nullopt;
    const qsizetype comma = source.indexOf(',');
    if (comma < 0)
        return std::nullopt;
    const QString head = source.left(comma).toLower();
    if (!head.endsWith(QLatin1String(";base64")))
        return std::nullopt;
    // Three bytes per four characters: a text far beyond the limit is not
    // decoded at all (line breaks and other skipped characters allowed for).
    if ((source.size() - comma - 1) / 4 * 3 > kMaxBytes + 3 * 1024 * 1024)
        return std::nullopt;
    // Characters outside base64 are skipped.
    const QByteArray data = QByteArray::fromBase64(QStringView(source).mid(comma + 1).toLatin1());
    if (data.isEmpty() || data.size() > kMaxBytes)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    return Picture{head, data, image};
}
