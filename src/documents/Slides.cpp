/*
 * Holds the helpers behind generated documents: file names, XML escaping, pictures, tints and the
 * result line. The functions share no state. Pictures take the longest path: jpeg tries the direct
 * JPEG route first and falls back to decoding through QImage, while prefetched runs a caller's
 * picture function ahead of time on a few threads and answers from the results. Bad input mostly
 * yields an empty optional, the input itself or a fallback, not an error.
 */
#include "Slides.h"

#include "SmallJpeg.h"

#include "base/Graphemes.h"
#include "base/Lang.h"
#include "platform/FreeName.h"
#include "platform/Opener.h"
#include "privacy/ImageLoader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QHash>
#include <QImageWriter>
#include <QThread>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentMap>


#include <algorithm>
#include <cmath>

QString Slides::freeURL(const QString& folder, const QString& stem, const QString& ext)
{
    return FreeName::find(folder, stem, '.' + ext);
}

Result<QString> Slides::claimFreeURL(const QString& folder, const QString& stem, const QString& ext)
{
    return FreeName::create(folder, stem, '.' + ext);
}

QString Slides::xml(const QString& text)
{
    QString out;
    // Room for an eighth more than the input, since entities lengthen the text; a longer result
    // still grows as needed.
    out.reserve(text.size() + text.size() / 8);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c)) {
            // A pair is copied whole and its second half skipped; a high surrogate without its
            // partner falls through to the continue and is dropped.
            if (i + 1 < size && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                out += text.at(i);
                out += text.at(i + 1);
                ++i;
            }
            continue;
        }
        // Paired low surrogates were consumed above, so one met here stands alone.
        if (QChar::isLowSurrogate(c))
            continue;
        if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D)
            continue;
        if (c == 0xFFFE || c == 0xFFFF)
            continue;
        switch (c) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += QChar(c);
        }
    }
    return out;
}

QString Slides::langTag()
{
    // Qt writes the locale name with an underscore, while language tags in markup take a hyphen.
    return Lang::locale().name().replace('_', '-');
}

std::optional<Slides::Jpeg> Slides::jpeg(const QString& imagePath, int longest)
{
    constexpr int kQuality = 85;
    // A JPEG photo is shrunk as it is decoded, never held at full size.
    if (const std::optional<SmallJpeg::Made> small = SmallJpeg::shrink(imagePath, std::max(longest, 0), kQuality))
        return Jpeg{small->data, double(small->size.width()), double(small->size.height())};
    // Decoded at about the size it is shown: a full-size decode of a photo
    // was nearly all of a deck's time.
    const QImage image = ImageLoader::fromFile(imagePath, std::max(longest, 0));
    // Reached when the direct route gave nothing, for instance for a PNG or a JPEG in CMYK
    // colours.
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    // JPEG has no alpha channel, so transparent areas are laid on white before encoding.
    const QImage canvas = image.hasAlphaChannel() ? ImageLoader::onWhite(image) : image;
    if (canvas.isNull())
        return std::nullopt;

    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    // The format is named because a buffer has no file extension to tell it from.
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kQuality);
    if (!writer.write(canvas) || data.isEmpty())
        return std::nullopt;
    return Jpeg{data, double(canvas.width()), double(canvas.height())};
}

Slides::PictureData Slides::prefetched(const QStringList& files, const PictureData& data)
{
    if (!data)
        return {};
    // Each file is decoded once however often it is listed, and empty names are skipped.
    QStringList distinct;
    for (const QString& file : files)
        if (!file.isEmpty() && !distinct.contains(file))
            distinct << file;
    if (distinct.isEmpty())
        return data;
    // Four at a time, as for a deck: each decode holds its picture at the
    // size shown and its encoded copy.
    QThreadPool pool;
    pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
    // Blocks until all are made, so capturing data by reference is fine here. Results come back in
    // the order of distinct, which the loop below relies on to pair them.
    const QList<std::optional<QString>> made = QtConcurrent::blockingMapped<QList<std::optional<QString>>>(
        &pool, distinct, [&data](const QString& file) { return data(file); });
    QHash<QString, std::optional<QString>> known;
    for (qsizetype i = 0; i < distinct.size(); ++i)
        known.insert(distinct.at(i), made.at(i));
    // Captures copies, since the returned function outlives this call. A file that gave nothing is
    // remembered too and is not tried again.
    return [known, data](const QString& file) -> std::optional<QString> {
        const auto found = known.constFind(file);
        return found != known.constEnd() ? *found : data(file);
    };
}

QString Slides::tint(const QString& hex6, double fraction)
{
    // toUInt(…, 16) alone would take "0x7A55" or "+7A55E".
    if (hex6.size() != 6)
        return hex6;
    for (const QChar ch : hex6) {
        const char16_t c = ch.unicode();
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return hex6;
    }
    const uint value = hex6.toUInt(nullptr, 16);
    const auto channel = [fraction](uint c) {
        // Each channel covers the given part of its distance to 255: "204060" at 0.5 turns 32, 64
        // and 96 into 144, 160 and 176, which gives "90A0B0".
        const double mixed = std::round(double(c) + (255.0 - double(c)) * fraction);
        // A fraction outside 0…1 must not produce three digits.
        return uint(std::clamp(mixed, 0.0, 255.0));
    };
    const uint r = channel((value >> 16) & 0xFF);
    const uint g = channel((value >> 8) & 0xFF);
    const uint b = channel(value & 0xFF);
    return QString::asprintf("%02X%02X%02X", r, g, b);
}

QString Slides::safeStem(const QString& text, const QString& fallback)
{
    QString stem = text;
    for (const QChar bad : {u'/', u':', u'\\', u'?', u'%', u'*', u'|', u'"', u'<', u'>'})
        stem.replace(bad, u' ');
    // Trimming comes before the dots are counted, so a dot behind a replaced character is found:
    // "/.env" becomes " .env", then ".env", then "env".
    stem = stem.trimmed();
    qsizetype dots = 0;
    while (dots < stem.size() && stem.at(dots) == u'.')
        ++dots;
    stem.remove(0, dots);
    if (stem.isEmpty())
        return fallback;

    // Cut by graphemes, so that an emoji or a combined letter is not split at the limit.
    return Graphemes::left(stem, 80);
}

QString Slides::created(const QString& path, bool open, Opener* opener)
{
    // Say "opened" only when the opener took it: the AI repeats this to the user.
    bool opened = false;
    if (open && opener)
        opened = opener->open(QUrl::fromLocalFile(path));
    return QStringLiteral("Oluşturuldu: masaüstünde ") + QFileInfo(path).fileName()
           + (opened ? QStringLiteral(" ve açıldı.") : QStringLiteral("."));
}
