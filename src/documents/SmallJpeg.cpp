#include "SmallJpeg.h"

#include "JpegHeader.h"

#include "privacy/ImageLoader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QTransform>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Folds rows of `inWidth` BGRX pixels into rows of `size`, each pixel the mean
// of the input area it covers (what a smooth downscale does). Rows are summed
// first, at full width (a loop the compiler vectorises), and each finished
// row is then narrowed once. Distances count in units in which an input
// pixel is as long as the output and an output pixel as long as the input,
// so every edge is a whole number.
class AreaScaler {
public:
    AreaScaler(int inWidth, int inHeight, QSize size)
        : m_inHeight(inHeight)
        , m_width(size.width())
        , m_height(size.height())
        , m_line(size_t(size.width()))
    {
        const qint64 outWidth = m_width;
        m_taps = int((inWidth + outWidth - 1) / outWidth) + 1;
        // Taps past the row's end weigh nothing but are read: room for them.
        m_rowLength = (size_t(inWidth) * 4 + kBlock - 1) / kBlock * kBlock;
        m_sum.assign(m_rowLength + size_t(m_taps) * 4, 0.0f);
        m_first.resize(size_t(outWidth));
        m_weight.assign(size_t(outWidth) * size_t(m_taps), 0.0f);
        for (qint64 x = 0; x < outWidth; ++x) {
            const qint64 from = x * inWidth, to = from + inWidth;
            const qint64 first = from / outWidth;
            m_first[size_t(x)] = int(first) * 4;
            for (int k = 0; k < m_taps && first + k < inWidth; ++k) {
                const qint64 i = first + k;
                const qint64 cover = std::min(to, (i + 1) * outWidth) - std::max(from, i * outWidth);
                if (cover > 0)
                    m_weight[size_t(x) * size_t(m_taps) + size_t(k)] = float(double(cover) / double(inWidth));
            }
        }
    }

    // How long the rows given to add() must be: whole blocks.
    size_t rowLength() const { return m_rowLength; }

    // Folds in the next row; a finished output row goes to `sink` (its
    // pixels as QRgb), in order.
    template <typename Sink>
    void add(const uchar* bgrx, Sink&& sink)
    {
        if (m_y >= m_height)
            return;
        const qint64 top = m_in * m_height, bottom = top + m_height;
        const qint64 end = (m_y + 1) * m_inHeight; // where output row m_y ends
        if (end > bottom) {
            sum(bgrx, bottom - top);
        } else {
            sum(bgrx, end - top);
            narrow();
            sink(m_line.data());
            if (bottom > end && m_y < m_height)
                sum(bgrx, bottom - end);
        }
        ++m_in;
    }

private:
    // In blocks of a fixed length, which the compiler turns into vector
    // instructions.
    static constexpr size_t kBlock = 16;

    // The first row of an output row sets the sums, so that they never
    // need clearing: the values past the row's end stay the zeros they began as.
    void sum(const uchar* __restrict bgrx, qint64 cover)
    {
        const float w = float(double(cover) / double(m_inHeight));
        float* __restrict s = m_sum.data();
        if (m_fresh) {
            for (size_t at = 0; at < m_rowLength; at += kBlock)
                for (size_t i = 0; i < kBlock; ++i)
                    s[at + i] = w * float(bgrx[at + i]);
        } else {
            for (size_t at = 0; at < m_rowLength; at += kBlock)
                for (size_t i = 0; i < kBlock; ++i)
                    s[at + i] += w * float(bgrx[at + i]);
        }
        m_fresh = false;
    }

    // A pixel's four channels as one vector: each tap is one multiply and
    // one add for all of them.
    typedef float Pixel __attribute__((vector_size(16)));

    // Rounded and held to 0…255, laid out as the BGRX bytes a QRgb is.
    static QRgb pixel(Pixel bgrx)
    {
#ifdef __SSE2__
        const __m128i whole = _mm_cvttps_epi32(bgrx + 0.5f);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(whole, whole), whole);
        return QRgb(_mm_cvtsi128_si32(bytes)) | 0xFF000000u;
#else
        const auto level = [](float v) { return std::clamp(int(v + 0.5f), 0, 255); };
        return qRgb(level(bgrx[2]), level(bgrx[1]), level(bgrx[0]));
#endif
    }

    void narrow()
    {
        QRgb* line = m_line.data();
        const int taps = m_taps;
        for (int x = 0; x < m_width; ++x) {
            const float* p = m_sum.data() + m_first[size_t(x)];
            const float* w = m_weight.data() + size_t(x) * size_t(taps);
            Pixel bgrx = {0, 0, 0, 0};
            for (int k = 0; k < taps; ++k, p += 4) {
                Pixel tap;
                std::memcpy(&tap, p, sizeof tap);
                bgrx += w[k] * tap;
            }
            line[x] = pixel(bgrx);
        }
        m_fresh = true;
        ++m_y;
    }

    qint64 m_inHeight;
    int m_width;
    int m_height;
    std::vector<QRgb> m_line;
    int m_taps = 1;
    size_t m_rowLength = 0;
    std::vector<int> m_first;    // each output pixel's first input value
    std::vector<float> m_weight; // m_taps per output pixel
    std::vector<float> m_sum;    // the output row being summed, at input width
    bool m_fresh = true; // no input row in the sums yet
    qint64 m_in = 0;     // input rows folded so far
    qint64 m_y = 0;      // output rows finished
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

// What Qt's reader makes of an EXIF orientation (1…8).
QImageIOHandler::Transformations turnFor(int orientation)
{
    switch (orientation) {
    case 2: return QImageIOHandler::TransformationMirror;
    case 3: return QImageIOHandler::TransformationRotate180;
    case 4: return QImageIOHandler::TransformationFlip;
    case 5: return QImageIOHandler::TransformationFlipAndRotate90;
    case 6: return QImageIOHandler::TransformationRotate90;
    case 7: return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8: return QImageIOHandler::TransformationRotate270;
    default: return QImageIOHandler::TransformationNone;
    }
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
    // what any other picture path shows; read from the header here, since
    // asking Qt's reader loads every picture plugin there is.
    QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), size);
    QBuffer buffer(&view);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<JpegHeader> header = JpegHeader::read(buffer);
    const QImageIOHandler::Transformations turn = turnFor(header ? header->orientation : 1);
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
    if (wanted != stored) {
        // Shrunk afterwards anyway: the quicker inverse DCT and plain
        // chroma upsampling differ by less than the averaging smooths out.
        in.dct_method = JDCT_IFAST;
        in.do_fancy_upsampling = FALSE;
    }

    // An upright photo's rows go straight on to the encoder; a turned one
    // is gathered first, then turned.
    const bool straight = turn == QImageIOHandler::TransformationNone;
    if (!straight)
        small = QImage(wanted, QImage::Format_RGB32);
    jpeg_compress_struct outInfo{};
    Errors outErrors{};
    outInfo.err = jpeg_std_error(&outErrors.manager);
    outErrors.manager.error_exit = fail;
    jpeg_create_compress(&outInfo);
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
    const auto startEncoding = [&](QSize size) {
        jpeg_mem_dest(&outInfo, &encoded, &encodedSize);
        outInfo.image_width = JDIMENSION(size.width());
        outInfo.image_height = JDIMENSION(size.height());
        outInfo.input_components = 4;
        outInfo.in_color_space = JCS_EXT_BGRX;
        jpeg_set_defaults(&outInfo);
        jpeg_set_quality(&outInfo, quality, TRUE);
        jpeg_start_compress(&outInfo, TRUE);
        if (!profile.isEmpty())
            jpeg_write_icc_profile(&outInfo, reinterpret_cast<const JOCTET*>(profile.constData()),
                                   unsigned(profile.size()));
    };
    const auto encodeRow = [&](const QRgb* pixels) {
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(const_cast<QRgb*>(pixels))};
        jpeg_write_scanlines(&outInfo, rows, 1);
    };

    const bool started = (straight || !small.isNull()) && guarded(errors, [&] { jpeg_start_decompress(&in); })
                         && (!straight || guarded(outErrors, [&] { startEncoding(wanted); }));
    if (started) {
        scaler.emplace(int(in.output_width), int(in.output_height), wanted);
        row.assign(std::max(scaler->rowLength(), size_t(in.output_width) * 4), 0);
    }
    int gathered = 0;
    const auto gather = [&](const QRgb* pixels) {
        std::copy_n(pixels, wanted.width(), reinterpret_cast<QRgb*>(small.scanLine(gathered++)));
    };
    // Encoding errors end the encoder's step; the decoder's its own.
    bool encodingFailed = false;
    const bool decoded = started && guarded(errors, [&] {
        JSAMPROW rows[1] = {row.data()};
        while (in.output_scanline < in.output_height) {
            jpeg_read_scanlines(&in, rows, 1);
            if (!straight)
                scaler->add(row.data(), gather);
            else if (!encodingFailed)
                scaler->add(row.data(), [&](const QRgb* pixels) {
                    encodingFailed = encodingFailed || !guarded(outErrors, [&] { encodeRow(pixels); });
                });
        }
        jpeg_finish_decompress(&in);
    });
    jpeg_destroy_decompress(&in);

    QSize madeSize = wanted;
    bool written = decoded && !encodingFailed;
    if (written && !straight) {
        const QImage picture = upright(small, turn);
        madeSize = picture.size();
        written = guarded(outErrors, [&] {
            startEncoding(madeSize);
            while (outInfo.next_scanline < outInfo.image_height)
                encodeRow(reinterpret_cast<const QRgb*>(picture.constScanLine(int(outInfo.next_scanline))));
        });
    }
    written = written && outInfo.next_scanline == outInfo.image_height
              && guarded(outErrors, [&] { jpeg_finish_compress(&outInfo); });
    jpeg_destroy_compress(&outInfo);
    std::optional<Made> made;
    if (written && encoded && encodedSize > 0)
        made = Made{QByteArray(reinterpret_cast<const char*>(encoded), qsizetype(encodedSize)), madeSize};
    std::free(encoded);
    return made;
}

} // namespace SmallJpeg
