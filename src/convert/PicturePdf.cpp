#include "PicturePdf.h"

#include "ImageConversion.h"
#include "documents/JpegHeader.h"

#include "privacy/ImageLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageWriter>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>
#include <vector>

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

// `damaged` tells a JPEG whose header reads but whose scans are not whole.
std::optional<Picture> fromJpeg(const QString& path, bool& damaged)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<JpegHeader> header = JpegHeader::read(file);
    if (!header)
        return std::nullopt;
    const qint64 headLength = file.pos();
    damaged = !JpegHeader::restIsWhole(file);
    if (damaged || !header->fitsPdf() || !file.seek(0))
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

// A PDF written front to back: each object's offset noted for the cross
// reference, each picture's bytes copied from its file into the output as
// they are, never held whole in memory (a PDF library buffers every stream
// to learn its length first, which a file's size already tells).
class Output {
public:
    explicit Output(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600))
    {
    }
    ~Output()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    bool ok() const { return m_fd >= 0 && m_ok; }

    void put(const QByteArray& bytes)
    {
        m_pending += bytes;
        if (m_pending.size() >= kChunk)
            flush();
    }

    // Starts object `number`; every number below the last one is used.
    void begin(int number)
    {
        if (int(m_offsets.size()) < number)
            m_offsets.resize(size_t(number), 0);
        m_offsets[size_t(number - 1)] = m_written + m_pending.size();
        put(QByteArray::number(number) + " 0 obj\n");
    }

    void object(int number, const QByteArray& body)
    {
        begin(number);
        put(body + "\nendobj\n");
    }

    void stream(int number, const QByteArray& dictionary, const QByteArray& data)
    {
        begin(number);
        put("<<" + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n");
        put(data);
        put("\nendstream\nendobj\n");
    }

    // The picture's file as the stream's data; false for a file that is no
    // longer the one prepared.
    bool pictureStream(int number, const QByteArray& dictionary, const Picture& picture)
    {
        QFile file(picture.file);
        if (!file.open(QIODevice::ReadOnly) || file.size() != picture.size
            || file.read(picture.head.size()) != picture.head)
            return false;
        begin(number);
        put("<<" + dictionary + " /Length " + QByteArray::number(picture.size) + " >>\nstream\n");
        put(picture.head);
        flush();
        qint64 left = picture.size - picture.head.size();
        off_t from = off_t(picture.head.size());
        const int in = file.handle();
        while (left > 0 && ok()) {
            // The kernel copies between the files; where it cannot, they
            // are read and written.
            const ssize_t n = ::copy_file_range(in, &from, m_fd, nullptr, size_t(std::min<qint64>(left, 1 << 30)), 0);
            if (n > 0) {
                left -= n;
                m_written += n;
            } else if (n == 0) {
                return false; // shorter than it was
            } else if (errno != EINTR && !copyByReading(in, from, left)) {
                return false;
            }
        }
        if (!ok() || left != 0)
            return false;
        put("\nendstream\nendobj\n");
        return true;
    }

    // The cross reference and the trailer; true when every byte went out.
    bool finish(int root, int info)
    {
        const qint64 start = m_written + m_pending.size();
        const QByteArray size = QByteArray::number(qsizetype(m_offsets.size()) + 1);
        put("xref\n0 " + size + "\n0000000000 65535 f \n");
        for (const qint64 offset : m_offsets)
            put(QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n");
        put("trailer\n<< /Size " + size + " /Root " + ref(root) + " /Info " + ref(info) + " >>\nstartxref\n"
            + QByteArray::number(start) + "\n%%EOF\n");
        flush();
        const bool written = ok();
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0 && written;
    }

    static QByteArray ref(int number) { return QByteArray::number(number) + " 0 R"; }

private:
    bool copyByReading(int in, off_t& from, qint64& left)
    {
        QByteArray buffer(kChunk, Qt::Uninitialized);
        while (left > 0 && ok()) {
            const ssize_t n = ::pread(in, buffer.data(), size_t(std::min<qint64>(left, kChunk)), from);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            from += n;
            left -= n;
            writeAll(buffer.constData(), n);
        }
        return ok();
    }

    void flush()
    {
        writeAll(m_pending.constData(), m_pending.size());
        m_pending.clear();
    }

    void writeAll(const char* data, qint64 size)
    {
        while (size > 0 && ok()) {
            const ssize_t n = ::write(m_fd, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_ok = false;
                return;
            }
            data += n;
            size -= n;
            m_written += n;
        }
    }

    int m_fd = -1;
    bool m_ok = true;
    qint64 m_written = 0;
    QByteArray m_pending;
    std::vector<qint64> m_offsets;
};

// A zlib stream, as /FlateDecode reads it (qCompress puts the length in
// front).
QByteArray deflated(const QByteArray& data)
{
    return qCompress(data).mid(4);
}

} // namespace

std::optional<Picture> prepare(const QString& path, const QString& scratch)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    bool damaged = false;
    if (std::optional<Picture> jpeg = fromJpeg(path, damaged))
        return jpeg;
    std::optional<Picture> picture = decoded(path, scratch);
    if (picture)
        picture->damaged = damaged;
    return picture;
}

bool write(const std::vector<Picture>& pictures, const QString& file)
{
    // Objects: 1 the catalogue, 2 the page tree, 3 the frame's state, 4 the
    // document information; then for each page a new colour profile (a
    // camera's photos share theirs), its picture, contents and page.
    constexpr int kCatalogue = 1, kPages = 2, kFrameState = 3, kInfo = 4;
    struct Numbers {
        int profile = 0; // 0: none
        bool newProfile = false;
        int image = 0;   // contents and page follow
    };
    const auto ref = Output::ref;
    std::vector<Numbers> numbers;
    QHash<QByteArray, int> profiles;
    QByteArray kids;
    int next = kInfo + 1;
    for (const Picture& picture : pictures) {
        Numbers n;
        if (!picture.iccProfile.isEmpty()) {
            const auto known = profiles.constFind(picture.iccProfile);
            n.newProfile = known == profiles.constEnd();
            n.profile = n.newProfile ? next++ : *known;
            if (n.newProfile)
                profiles.insert(picture.iccProfile, n.profile);
        }
        n.image = next;
        next += 3;
        kids += (kids.isEmpty() ? "" : " ") + ref(n.image + 2);
        numbers.push_back(n);
    }

    Output out(file);
    out.put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"); // 1.4: the frame's transparency
    out.object(kCatalogue, "<< /Type /Catalog /Pages " + ref(kPages) + " >>");
    out.object(kPages, "<< /Type /Pages /Kids [" + kids + "] /Count "
                           + QByteArray::number(qsizetype(pictures.size())) + " >>");
    out.object(kFrameState, "<< /Type /ExtGState /CA 0.12 >>");
    out.object(kInfo, "<< /Creator (Nomlet) >>");
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& picture = pictures[i];
        const Numbers& n = numbers[i];
        const QByteArray device = picture.components == 1 ? "/DeviceGray" : "/DeviceRGB";
        if (n.newProfile)
            out.stream(n.profile,
                       "/N " + QByteArray::number(picture.components) + " /Alternate " + device
                           + " /Filter /FlateDecode",
                       deflated(picture.iccProfile));
        const QByteArray colourSpace = n.profile ? "[/ICCBased " + ref(n.profile) + "]" : device;
        if (!out.pictureStream(n.image,
                               "/Type /XObject /Subtype /Image /Width " + QByteArray::number(picture.width)
                                   + " /Height " + QByteArray::number(picture.height)
                                   + " /BitsPerComponent 8 /ColorSpace " + colourSpace
                                   + " /Interpolate true /Filter " + picture.filter,
                               picture))
            return false;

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
        out.stream(n.image + 1, {}, content);
        out.object(n.image + 2, "<< /Type /Page /Parent " + ref(kPages) + " /MediaBox [0 0 " + number(pageW) + ' '
                                    + number(pageH) + "] /Resources << /XObject << /Im0 " + ref(n.image)
                                    + " >> /ExtGState << /Frame " + ref(kFrameState) + " >> >> /Contents "
                                    + ref(n.image + 1) + " >>");
    }
    return out.finish(kCatalogue, kInfo);
}

} // namespace PicturePdf
