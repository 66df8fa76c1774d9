#include "SmallJpeg.h"

#include "privacy/ImageLoader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace SmallJpeg {

namespace {

// libjpeg's errors end a step through longjmp; its warnings (a file cut
// short) stay quiet, as in any picture viewer.
struct Errors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1);
}

void quiet(j_common_ptr, int) {}

// Runs `step`, false when libjpeg failed in it. A longjmp leaves the step's
// frame, so nothing in it may own memory across a libjpeg call.
template <typename Step>
bool guarded(Errors& errors, Step&& step)
{
    if (setjmp(errors.jump) != 0)
        return false;
    step();
    return true;
}

// Folds rows of `inWidth` BGRX pixels into `out`, each pixel of it the mean
// of the input area it covers (what a smooth downscale does). Distances
// count in units in which an input pixel is as wide as the output and an
// output pixel as wide as the input, so every edge is a whole number.
class AreaScaler {
public:
    AreaScaler(int inWidth, int inHeight, QImage& out)
        : m_inHeight(inHeight)
        , m_out(out)
        , m_row(size_t(out.width()) * 3)
        , m_sum(size_t(out.width()) * 3)
    {
        const qint64 outWidth = out.width();
        m_first.reserve(size_t(outWidth) + 1);
        for (qint64 x = 0; x < outWidth; ++x) {
            m_first.push_back(int(m_taps.size()));
            const qint64 from = x * inWidth, to = from + inWidth;
            for (qint64 i = from / outWidth; i < inWidth && i * outWidth < to; ++i) {
                const qint64 cover = std::min(to, (i + 1) * outWidth) - std::max(from, i * outWidth);
                if (cover > 0)
                    m_taps.push_back({int(i) * 4, float(double(cover) / double(inWidth))});
            }
        }
        m_first.push_back(int(m_taps.size()));
    }

    void add(const uchar* bgrx)
    {
        const int width = m_out.width();
        for (int x = 0; x < width; ++x) {
            float b = 0, g = 0, r = 0;
            for (int t = m_first[size_t(x)]; t < m_first[size_t(x) + 1]; ++t) {
                const uchar* p = bgrx + m_taps[size_t(t)].offset;
                const float w = m_taps[size_t(t)].weight;
                b += w * p[0];
                g += w * p[1];
                r += w * p[2];
            }
            m_row[size_t(x) * 3] = b;
            m_row[size_t(x) * 3 + 1] = g;
            m_row[size_t(x) * 3 + 2] = r;
        }
        const qint64 outHeight = m_out.height();
        const qint64 top = m_in * outHeight, bottom = top + outHeight;
        while (m_y < outHeight) {
            const qint64 from = m_y * m_inHeight, to = from + m_inHeight;
            const qint64 cover = std::min(to, bottom) - std::max(from, top);
            if (cover > 0) {
                const float w = float(double(cover) / double(m_inHeight));
                for (size_t i = 0; i < m_sum.size(); ++i)
                    m_sum[i] += w * m_row[i];
            }
            if (to > bottom)
                break;
            emitRow();
        }
        ++m_in;
    }

private:
    struct Tap {
        int offset;
        float weight;
    };

    void emitRow()
    {
        QRgb* line = reinterpret_cast<QRgb*>(m_out.scanLine(int(m_y)));
        const auto level = [](float v) { return std::clamp(int(v + 0.5f), 0, 255); };
        for (int x = 0; x < m_out.width(); ++x)
            line[x] = qRgb(level(m_sum[size_t(x) * 3 + 2]), level(m_sum[size_t(x) * 3 + 1]), level(m_sum[size_t(x) * 3]));
        std::fill(m_sum.begin(), m_sum.end(), 0.0f);
        ++m_y;
    }

    qint64 m_inHeight;
    QImage& m_out;
    std::vector<Tap> m_taps;
    std::vector<int> m_first;
    std::vector<float> m_row;
    std::vector<float> m_sum;
    qint64 m_in = 0; // input rows folded so far
    qint64 m_y = 0;  // output rows finished
};

// The picture turned as Qt's reader turns it for `turn`.
QImage upright(const QImage& image, QImageIOHandler::Transformations turn)
{
    if (turn == QImageIOHandler::TransformationNone)
        return image;
    if (turn == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    const QImage mirrored = image.mirrored(turn.testFlag(QImageIOHandler::TransformationMirror),
                                           turn.testFlag(QImageIOHandler::TransformationFlip));
    return turn.testFlag(QImageIOHandler::TransformationRotate90) ? mirrored.transformed(QTransform().rotate(90))
                                                                   : mirrored;
}

// The largest of libjpeg's quick reductions (1/1, 1/2, 1/4, 1/8) that still
// gives at least `wanted`.
unsigned quickDenominator(QSize stored, QSize wanted)
{
    unsigned denominator = 1;
    for (unsigned d = 2; d <= 8; d *= 2) {
        const auto reduced = [d](int side) { return (side + int(d) - 1) / int(d); };
        if (reduced(stored.width()) < wanted.width() || reduced(stored.height()) < wanted.height())
            break;
        denominator = d;
    }
    return denominator;
}

} // namespace

std::optional<Made> shrink(const QString& path, int longest, int quality)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    const uchar* bytes = size >= 4 ? file.map(0, size) : nullptr;
    if (!bytes || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return std::nullopt;

    // The orientation as Qt's reader finds it, so that the slide shows
    // what any other picture path shows.
    QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), size);
    QBuffer buffer(&view);
    buffer.open(QIODevice::ReadOnly);
    const QImageIOHandler::Transformations turn = QImageReader(&buffer, "jpeg").transformation();
    const bool turned = turn.testFlag(QImageIOHandler::TransformationRotate90);

    Errors errors{};
    jpeg_decompress_struct in{};
    in.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = fail;
    errors.manager.emit_message = quiet;
    jpeg_create_decompress(&in);
    QSize stored;
    QSize wanted;
    QImage small;
    QByteArray profile;
    std::vector<uchar> row;
    std::optional<AreaScaler> scaler;
    JOCTET* icc = nullptr;
    unsigned iccLength = 0;
    const bool headerRead = guarded(errors, [&] {
        jpeg_mem_src(&in, bytes, static_cast<unsigned long>(size));
        jpeg_save_markers(&in, JPEG_APP0 + 2, 0xFFFF);
        jpeg_read_header(&in, TRUE);
        if (!jpeg_read_icc_profile(&in, &icc, &iccLength))
            icc = nullptr;
    });
    const bool colours = in.jpeg_color_space == JCS_YCbCr || in.jpeg_color_space == JCS_RGB
                         || in.jpeg_color_space == JCS_GRAYSCALE;
    stored = QSize(int(in.image_width), int(in.image_height));
    if (icc) {
        profile = QByteArray(reinterpret_cast<const char*>(icc), qsizetype(iccLength));
        std::free(icc);
    }
    if (!headerRead || !colours || stored.isEmpty() || qint64(stored.width()) * stored.height() > ImageLoader::kMaxPixels) {
        jpeg_destroy_decompress(&in);
        return std::nullopt;
    }
    const QSize shown = ImageLoader::fitted(turned ? stored.transposed() : stored, std::max(longest, 0));
    wanted = turned ? shown.transposed() : shown;
    in.scale_num = 1;
    in.scale_denom = quickDenominator(stored, wanted);
    in.out_color_space = JCS_EXT_BGRX;
    small = QImage(wanted, QImage::Format_RGB32);
    const bool started = !small.isNull() && guarded(errors, [&] { jpeg_start_decompress(&in); });
    if (started) {
        row.resize(size_t(in.output_width) * 4);
        scaler.emplace(int(in.output_width), int(in.output_height), small);
    }
    const bool decoded = started && guarded(errors, [&] {
        JSAMPROW rows[1] = {row.data()};
        while (in.output_scanline < in.output_height) {
            jpeg_read_scanlines(&in, rows, 1);
            scaler->add(row.data());
        }
        jpeg_finish_decompress(&in);
    });
    jpeg_destroy_decompress(&in);
    if (!decoded)
        return std::nullopt;

    const QImage picture = upright(small, turn);
    jpeg_compress_struct outInfo{};
    outInfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = fail;
    jpeg_create_compress(&outInfo);
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
    const bool written = guarded(errors, [&] {
        jpeg_mem_dest(&outInfo, &encoded, &encodedSize);
        outInfo.image_width = JDIMENSION(picture.width());
        outInfo.image_height = JDIMENSION(picture.height());
        outInfo.input_components = 4;
        outInfo.in_color_space = JCS_EXT_BGRX;
        jpeg_set_defaults(&outInfo);
        jpeg_set_quality(&outInfo, quality, TRUE);
        jpeg_start_compress(&outInfo, TRUE);
        if (!profile.isEmpty())
            jpeg_write_icc_profile(&outInfo, reinterpret_cast<const JOCTET*>(profile.constData()),
                                   unsigned(profile.size()));
        while (outInfo.next_scanline < outInfo.image_height) {
            JSAMPROW rows[1] = {const_cast<uchar*>(picture.constScanLine(int(outInfo.next_scanline)))};
            jpeg_write_scanlines(&outInfo, rows, 1);
        }
        jpeg_finish_compress(&outInfo);
    });
    jpeg_destroy_compress(&outInfo);
    std::optional<Made> made;
    if (written && encoded && encodedSize > 0)
        made = Made{QByteArray(reinterpret_cast<const char*>(encoded), qsizetype(encodedSize)), picture.size()};
    std::free(encoded);
    return made;
}

} // namespace SmallJpeg
