/*
 * Flattens the pictures of fur layers into fewer pictures, level by level. chainsOf() brings the
 * layers to one size and builds their smaller levels, so pixels line up by plain index; merged()
 * then composites a range bottom up into one chain, and suffixes() goes top down and keeps each
 * intermediate result. Sums are held as floats and rounded once, in imageOf(), so errors don't
 * pile up over many layers. firstOfGroup() and groupT() do the arithmetic of splitting a stack
 * into groups.
 */
#include "scene/FurTextures.h"

#include <algorithm>
#include <cmath>

namespace scene::FurTextures {

Levels mipChain(const QImage& image)
{
    Levels out;
    if (image.isNull())
        return out;
    // Averaging premultiplied values keeps the colour of clear pixels from bleeding into their
    // neighbours.
    out.push_back(image.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
    // Sizes halve rounding down, each side stopping at 1: 5 × 3, 2 × 1, 1 × 1.
    while (out.back().width() > 1 || out.back().height() > 1) {
        // A reference into `out`, valid until the push_back below may move the elements.
        const QImage& big = out.back();
        const int w = std::max(1, big.width() / 2), h = std::max(1, big.height() / 2);
        QImage small(w, h, QImage::Format_RGBA8888_Premultiplied);
        if (small.isNull())
            break;
        for (int y = 0; y < h; ++y) {
            // Once a side is 1 pixel, the clamp reads the same row twice instead of one past the
            // end.
            const uchar* rows[2] = {big.constScanLine(std::min(2 * y, big.height() - 1)),
                                    big.constScanLine(std::min(2 * y + 1, big.height() - 1))};
            uchar* line = small.scanLine(y);
            for (int x = 0; x < w; ++x) {
                const int x0 = std::min(2 * x, big.width() - 1) * 4, x1 = std::min(2 * x + 1, big.width() - 1) * 4;
                for (int c = 0; c < 4; ++c)
                    line[x * 4 + c] = uchar((rows[0][x0 + c] + rows[0][x1 + c] + rows[1][x0 + c] + rows[1][x1 + c] + 2) / 4);
            }
        }
        out.push_back(std::move(small));
    }
    return out;
}

namespace {

// The layers' pictures with their levels, all at the first one's size.
std::vector<Levels> chainsOf(const Fur& fur, int from, int to)
{
    std::vector<Levels> chains;
    QSize size;
    for (int i = from; i < to; ++i) {
        const MaterialPtr& m = fur.layers[std::size_t(i)];
        // A single layer without a picture empties the whole result, and both callers pass that on
        // as empty.
        if (!m || !m->diffuseIsImage())
            return {};
        QImage image = m->diffuseImage();
        // The first picture sets the size. Equal sizes give equal levels, which the callers need
        // as they index the chains together.
        if (size.isEmpty())
            size = image.size();
        else if (image.size() != size)
            image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        chains.push_back(mipChain(image));
    }
    return chains;
}

using Plane = std::vector<float>;

// "Over" in the premultiplied values the shells blend with: `top` laid on `under`.
void layOver(Plane& under, const uchar* top)
{
    // Walks both buffers by one flat index, so the picture must have the plane's size and no
    // padding between rows.
    for (std::size_t p = 0; p < under.size(); p += 4) {
        const float a = top[p + 3] / 255.0f;
        for (int c = 0; c < 4; ++c)
            under[p + std::size_t(c)] = top[p + std::size_t(c)] / 255.0f + under[p + std::size_t(c)] * (1 - a);
    }
}

// `over` laid on top of the picture `below`: below + over's see-through part.
void layUnder(Plane& over, const uchar* below)
{
    for (std::size_t p = 0; p < over.size(); p += 4) {
        // Taken before the inner loop, which overwrites the alpha at c = 3.
        const float a = over[p + 3];
        for (int c = 0; c < 4; ++c)
            over[p + std::size_t(c)] += below[p + std::size_t(c)] / 255.0f * (1 - a);
    }
}

QImage imageOf(const Plane& plane, QSize size)
{
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    uchar* bits = image.bits();
    for (std::size_t p = 0; p < plane.size(); ++p)
        bits[p] = uchar(std::clamp(std::lround(plane[p] * 255.0f), 0L, 255L));
    return image;
}

} // namespace

Levels merged(const Fur& fur, int from, int to)
{
    // A range reaching past the stack is cut to it; what is left may be empty.
    from = std::max(from, 0);
    to = std::min(to, fur.count());
    if (from >= to)
        return {};
    const std::vector<Levels> chains = chainsOf(fur, from, to);
    if (chains.empty())
        return {};
    Levels out;
    for (std::size_t level = 0; level < chains.front().size(); ++level) {
        const QSize size = chains.front()[level].size();
        Plane acc(std::size_t(size.width()) * std::size_t(size.height()) * 4, 0.0f);
        for (const Levels& chain : chains)
            layOver(acc, chain[level].constBits());
        out.push_back(imageOf(acc, size));
    }
    return out;
}

// One downward pass yields all the results: with 3 layers it stores layer 2, then 1–2, then 0–2,
// without compositing any suffix afresh.
std::vector<Levels> suffixes(const Fur& fur)
{
    const std::vector<Levels> chains = chainsOf(fur, 0, fur.count());
    if (chains.empty())
        return {};
    std::vector<Levels> out(chains.size());
    for (std::size_t level = 0; level < chains.front().size(); ++level) {
        const QSize size = chains.front()[level].size();
        Plane acc(std::size_t(size.width()) * std::size_t(size.height()) * 4, 0.0f);
        // From the top layer down, each one slipped under what lies above it.
        for (std::size_t j = chains.size(); j-- > 0;) {
            // Must precede the snapshot, so that out[j] includes layer j itself.
            layUnder(acc, chains[j][level].constBits());
            out[j].push_back(imageOf(acc, size));
        }
    }
    return out;
}

int firstOfGroup(int layers, int count, int group)
{
    if (count <= 0)
        return 0;
    // 10 layers in 3 groups start at 0, 3 and 6, and group 3 gives 10, the end of the last one.
    // The small nudge keeps a quotient a hair below a whole number from dropping to the one
    // before.
    return int(std::floor(double(group) * layers / count + 1e-9));
}

float groupT(int layers, int count, int group)
{
    const int a = firstOfGroup(layers, count, group), b = firstOfGroup(layers, count, group + 1);
    // An empty group, as when there are more groups than layers, gets the t of the outermost
    // shell.
    if (layers <= 0 || b <= a)
        return 1;
    // Mean of (i + 1) / n for i in [a, b).
    return float((a + b + 1) / 2.0 / layers);
}

} // namespace scene::FurTextures
