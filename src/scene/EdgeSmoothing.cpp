/*
 * Runs a contrast-driven blur over chosen rectangles of a frame. apply() copies the frame,
 * tabulates the luma of a box and a one-pixel border, and compares each pixel with its four
 * diagonal means; where the contrast is high enough it averages samples taken along the edge
 * through Reader and writes them back with packed(). Reads come from the copy and writes go to the
 * frame, so the result depends neither on the order of pixels nor on boxes that overlap.
 */
#include "scene/EdgeSmoothing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace scene::EdgeSmoothing {

namespace {

using Pixel = std::array<float, 4>; // premultiplied r, g, b, a in 0..1

// Bilinear reads of a premultiplied ARGB32 image, clamped at its edges.
class Reader {
public:
    // Keeps a bare pointer into the image, which must outlive the reader and stay unmodified.
    explicit Reader(const QImage& image)
        : m_bits(image.constBits())
        , m_stride(image.bytesPerLine())
        , m_width(image.width())
        , m_height(image.height())
    {
    }

    Pixel at(int x, int y) const
    {
        // Outside coordinates repeat the border pixel. The image needs at least one pixel, or
        // clamp's upper bound falls below its lower one.
        x = std::clamp(x, 0, m_width - 1);
        y = std::clamp(y, 0, m_height - 1);
        const QRgb p = reinterpret_cast<const QRgb*>(m_bits + qsizetype(y) * m_stride)[x];
        return {qRed(p) / 255.0f, qGreen(p) / 255.0f, qBlue(p) / 255.0f, qAlpha(p) / 255.0f};
    }

    // At a point in pixel units, (0.5, 0.5) being the first pixel's centre.
    Pixel sample(float x, float y) const
    {
        // Moves pixel centres to whole numbers: x = 2.5 becomes 2, whose fraction is 0, so pixel 2
        // comes back unblended.
        x -= 0.5f;
        y -= 0.5f;
        // floor, not a plain cast: -0.25 must give -1 with fraction 0.75, where a cast would give
        // 0 and a negative weight.
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const float fx = x - float(x0), fy = y - float(y0);
        const Pixel a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
        Pixel out;
        for (int i = 0; i < 4; ++i)
            out[std::size_t(i)] = (a[i] * (1 - fx) + b[i] * fx) * (1 - fy) + (c[i] * (1 - fx) + d[i] * fx) * fy;
        return out;
    }

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    const uchar* m_bits;
    qsizetype m_stride;
    int m_width, m_height;
};

float luma(const Pixel& p)
{
    // Half brightness, half alpha, so opaque black (0.5) still stands out against a clear
    // background (0), though both have black colour channels.
    return 0.5f * (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2] + p[3]);
}

// The weights need not add up to 1; apply() uses partial sums that it completes later.
Pixel mix(const Pixel& a, const Pixel& b, float wa, float wb)
{
    return {a[0] * wa + b[0] * wb, a[1] * wa + b[1] * wb, a[2] * wa + b[2] * wb, a[3] * wa + b[3] * wb};
}

QRgb packed(const Pixel& p)
{
    const auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const int a = byte(p[3]);
    // Premultiplied: no channel above the alpha.
    return qRgba(std::min(byte(p[0]), a), std::min(byte(p[1]), a), std::min(byte(p[2]), a), a);
}

} // namespace

void apply(QImage& frame, const std::vector<QRect>& boxes)
{
    if (frame.isNull() || boxes.empty())
        return;
    // The caller's image keeps this format afterwards.
    if (frame.format() != QImage::Format_ARGB32_Premultiplied)
        frame = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage source = frame.copy(); // every pixel reads the frame as drawn
    const Reader in(source);
    const QRect all = frame.rect();
    std::vector<float> lumas;
    for (const QRect& box : boxes) {
        const QRect area = box.intersected(all);
        if (area.isEmpty())
            continue;
        // The brightness of every pixel of the box and a pixel around it,
        // once: most pixels are no edge, and four of these tell.
        const int w = area.width() + 2, h = area.height() + 2;
        // One buffer serves all boxes; a smaller box leaves stale values past its end that the
        // index never reaches.
        lumas.resize(std::size_t(w) * std::size_t(h));
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                lumas[std::size_t(j * w + i)] = luma(in.at(area.left() - 1 + i, area.top() - 1 + j));
        // Takes frame coordinates, valid up to one pixel outside `area`; the + 1 skips the border
        // row and column.
        const auto l = [&](int x, int y) { return lumas[std::size_t((y - area.top() + 1) * w + (x - area.left() + 1))]; };
        for (int y = area.top(); y <= area.bottom(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) {
                // Half a pixel off on each diagonal: the mean of four.
                const float nw = 0.25f * (l(x - 1, y - 1) + l(x, y - 1) + l(x - 1, y) + l(x, y));
                const float ne = 0.25f * (l(x, y - 1) + l(x + 1, y - 1) + l(x, y) + l(x + 1, y));
                const float sw = 0.25f * (l(x - 1, y) + l(x, y) + l(x - 1, y + 1) + l(x, y + 1));
                const float se = 0.25f * (l(x, y) + l(x + 1, y) + l(x, y + 1) + l(x + 1, y + 1));
                const float lm = l(x, y);
                const float lo = std::min({lm, nw, ne, sw, se}), hi = std::max({lm, nw, ne, sw, se});
                // The contrast needed grows with brightness but has a floor: 0.12 at hi = 1, and
                // 0.04 at hi = 0.2, where 12 % would be 0.024.
                if (hi - lo < std::max(0.04f, hi * 0.12f))
                    continue;
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                // The brightness gradient turned by a right angle, so it runs along the edge. Just
                // below a bright row (1 over 0), nw = ne = 0.5 and sw = se = 0, giving dx = -1, dy
                // = 0: a horizontal direction.
                float dx = -((nw + ne) - (sw + se)), dy = (nw + sw) - (ne + se);
                // An eighth of the mean luma, at least 1/128, so the division below never meets
                // zero. In the same case it is 0.03125, the scale is 32, and dx = -32 is then
                // clamped to -8.
                const float reduce = std::max((nw + ne + sw + se) * (0.25f / 8.0f), 1.0f / 128.0f);
                const float scale = 1.0f / (std::min(std::abs(dx), std::abs(dy)) + reduce);
                dx = std::clamp(dx * scale, -8.0f, 8.0f);
                dy = std::clamp(dy * scale, -8.0f, 8.0f);
                // Two near samples, a sixth of the direction to either side: 1.33 pixels for dx =
                // 8.
                const Pixel a = mix(in.sample(cx + dx * (1.0f / 3 - 0.5f), cy + dy * (1.0f / 3 - 0.5f)),
                                    in.sample(cx + dx * (2.0f / 3 - 0.5f), cy + dy * (2.0f / 3 - 0.5f)), 0.5f, 0.5f);
                const Pixel outer = mix(in.sample(cx - dx * 0.5f, cy - dy * 0.5f), in.sample(cx + dx * 0.5f, cy + dy * 0.5f),
                                        0.25f, 0.25f);
                // Half of `a` plus a quarter of each end sample (4 pixels out for dx = 8), so the
                // weights total 1.
                const Pixel b = mix(a, outer, 0.5f, 1.0f);
                const float lb = luma(b);
                // A wide average outside the local range has picked up something beyond this edge,
                // so the near one is used instead.
                line[x] = packed(lb < lo || lb > hi ? a : b);
            }
        }
    }
}

} // namespace scene::EdgeSmoothing
