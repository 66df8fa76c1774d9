#include "PicturePdf.h"

#include "ImageConversion.h"
#include "JpegHeader.h"

#include "privacy/ImageLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>

// Nothing here uses qpdf's old PointerHolder: keep its headers quiet.
#define POINTERHOLDER_TRANSITION 0
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace PicturePdf {

namespace {

// What Qt's PDF writer gave a decoded colour picture before; grey ones stay
// lossless.
constexpr int kDecodedQuality = 94;
constexpr qint64 kChunk = 1 << 20;

QByteArray number(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

// The matrix that draws the stored picture, turned upright by its EXIF
// orientation, into the page rectangle (x, y, w, h). The picture fills the
// unit square with its first row at the top.
std::array<double, 6> placement(int orientation, double x, double y, double w, double h)
{
    switch (orientation) {
    case 2: return {-w, 0, 0, h, x + w, y};
    case 3: return {-w, 0, 0, -h, x + w, y + h};
    case 4: return {w, 0, 0, -h, x, y + h};
    case 5: return {0, -h, -w, 0, x + w, y + h};
    case 6: return {0, -h, w, 0, x, y + h};
    case 7: return {0, h, w, 0, x, y};
    case 8: return {0, h, -w, 0, x + w, y};
    default: return {w, 0, 0, h, x, y};
    }
}

std::optional<Picture> fromJpeg(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<JpegHeader> header = JpegHeader::read(file);
    if (!header || !header->fitsPdf())
        return std::nullopt;
    const qint64 headLength = file.pos();
    if (!file.seek(0))
        return std::nullopt;
    Picture picture;
    picture.file = path;
    picture.size = file.size();
    picture.head = file.read(headLength);
    picture.filter = "/DCTDecode";
    picture.width = header->width;
    picture.height = header->height;
    picture.components = header->components;
    picture.orientation = header->orientation;
    picture.iccProfile = header->iccProfile;
    return picture;
}

std::optional<Picture> decoded(const QString& path, const QString& scratch)
{
    const QImage image = ImageLoader::fromFile(path);
    if (image.isNull())
        return std::nullopt;
    // The page is white behind the picture: flattening shows the same.
    const QImage flat = ImageConversion::flatten(image);
    Picture picture;
    picture.file = scratch;
    picture.width = flat.width();
    picture.height = flat.height();
    if (flat.isGrayscale()) {
        const QImage grey = flat.convertToFormat(QImage::Format_Grayscale8);
        QByteArray samples;
        samples.reserve(qsizetype(grey.width()) * grey.height());
        for (int y = 0; y < grey.height(); ++y)
            samples.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
        QFile out(scratch);
        // qCompress puts the length in front of a zlib stream.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !out.write(qCompress(samples).mid(4)))
            return std::nullopt;
        picture.filter = "/FlateDecode";
        picture.components = 1;
    } else {
        QImageWriter writer(scratch, "jpeg");
        writer.setQuality(kDecodedQuality);
        if (!writer.write(flat.convertToFormat(QImage::Format_RGB32)))
            return std::nullopt;
        picture.filter = "/DCTDecode";
        picture.components = 3;
    }
    picture.size = QFileInfo(scratch).size();
    return picture;
}

// Streams the picture's file into the PDF, refusing a file that is no longer
// the one prepared.
void pipeFile(const Picture& picture, Pipeline* out)
{
    QFile file(picture.file);
    if (!file.open(QIODevice::ReadOnly) || file.size() != picture.size || file.read(picture.head.size()) != picture.head)
        throw std::runtime_error("picture changed");
    out->write(reinterpret_cast<const unsigned char*>(picture.head.constData()), size_t(picture.head.size()));
    qint64 total = picture.head.size();
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty())
            break;
        out->write(reinterpret_cast<const unsigned char*>(chunk.constData()), size_t(chunk.size()));
        total += chunk.size();
    }
    if (total != picture.size)
        throw std::runtime_error("picture changed");
    out->finish();
}

QPDFObjectHandle name(const char* text)
{
    return QPDFObjectHandle::newName(text);
}

QPDFObjectHandle colourSpace(QPDF& pdf, const Picture& picture, QHash<QByteArray, QPDFObjectHandle>& profiles)
{
    const char* device = picture.components == 1 ? "/DeviceGray" : "/DeviceRGB";
    if (picture.iccProfile.isEmpty())
        return name(device);
    // One stream per distinct profile: a camera's photos share theirs.
    auto known = profiles.find(picture.iccProfile);
    if (known == profiles.end()) {
        QPDFObjectHandle stream = pdf.newStream(picture.iccProfile.toStdString());
        stream.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(picture.components));
        stream.getDict().replaceKey("/Alternate", name(device));
        known = profiles.insert(picture.iccProfile, stream);
    }
    return QPDFObjectHandle::newArray({name("/ICCBased"), *known});
}

} // namespace

std::optional<Picture> prepare(const QString& path, const QString& scratch)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    if (std::optional<Picture> jpeg = fromJpeg(path))
        return jpeg;
    return decoded(path, scratch);
}

bool write(const std::vector<Picture>& pictures, const QString& file)
{
    try {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFPageDocumentHelper document(pdf);
        QHash<QByteArray, QPDFObjectHandle> profiles;
        const QPDFObjectHandle frameState = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary(
            {{"/Type", name("/ExtGState")}, {"/CA", QPDFObjectHandle::newReal(0.12, 2)}}));
        for (const Picture& picture : pictures) {
            QPDFObjectHandle image = pdf.newStream();
            QPDFObjectHandle dict = image.getDict();
            dict.replaceKey("/Type", name("/XObject"));
            dict.replaceKey("/Subtype", name("/Image"));
            dict.replaceKey("/Width", QPDFObjectHandle::newInteger(picture.width));
            dict.replaceKey("/Height", QPDFObjectHandle::newInteger(picture.height));
            dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
            dict.replaceKey("/ColorSpace", colourSpace(pdf, picture, profiles));
            dict.replaceKey("/Interpolate", QPDFObjectHandle::newBool(true));
            image.replaceStreamData([picture](Pipeline* out) { pipeFile(picture, out); },
                                    name(picture.filter.constData()), QPDFObjectHandle::newNull());

            // Upright size in pixels, which is points at full size.
            const bool turned = picture.orientation >= 5;
            const double w = turned ? picture.height : picture.width;
            const double h = turned ? picture.width : picture.height;
            const bool landscape = w > ImageConversion::kLandscapeRatio * h;
            const double pageW = landscape ? ImageConversion::kA4Height : ImageConversion::kA4Width;
            const double pageH = landscape ? ImageConversion::kA4Width : ImageConversion::kA4Height;
            const double scale = std::min({(pageW - ImageConversion::kPageMargin) / w,
                                           (pageH - ImageConversion::kPageMargin) / h, 1.0});
            const double drawnW = w * scale;
            const double drawnH = h * scale;
            const double x = (pageW - drawnW) * 0.5;
            const double y = (pageH - drawnH) * 0.5;

            QByteArray content = "1 g 0 0 " + number(pageW) + ' ' + number(pageH) + " re f\nq";
            for (const double m : placement(picture.orientation, x, y, drawnW, drawnH))
                content += ' ' + number(m);
            content += " cm /Im0 Do Q\nq /Frame gs 0 G 0.6 w " + number(x - 0.3) + ' ' + number(y - 0.3) + ' '
                       + number(drawnW + 0.6) + ' ' + number(drawnH + 0.6) + " re S Q\n";

            QPDFObjectHandle resources = QPDFObjectHandle::newDictionary(
                {{"/XObject", QPDFObjectHandle::newDictionary({{"/Im0", image}})},
                 {"/ExtGState", QPDFObjectHandle::newDictionary({{"/Frame", frameState}})}});
            QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary(
                {{"/Type", name("/Page")},
                 {"/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, pageW, pageH))},
                 {"/Resources", resources},
                 {"/Contents", pdf.newStream(content.toStdString())}}));
            document.addPage(page, false);
        }
        pdf.getTrailer().replaceKey(
            "/Info", pdf.makeIndirectObject(QPDFObjectHandle::newDictionary(
                         {{"/Creator", QPDFObjectHandle::newUnicodeString("Nomlet")}})));
        QPDFWriter writer(pdf, QFile::encodeName(file).constData());
        writer.setMinimumPDFVersion("1.4"); // the frame's transparency
        writer.write();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace PicturePdf
