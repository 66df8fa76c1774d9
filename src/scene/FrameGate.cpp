/*
 * Decides whether a draw list would show a visible change by comparing it with a stored summary of
 * an earlier one. drawn() turns the items into Seen records and keeps them with the lights,
 * camera, background and size; needsFrame() builds the same records for the new list and compares
 * them pairwise by position. Most differences count exactly, while a changed transform is
 * projected to the screen and measured in pixels. Call drawn() with the very list, background and
 * size that were drawn, since later answers are measured against them.
 */
#include "scene/FrameGate.h"

#include <cstring>

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

// Depends on order: the same values mixed in another sequence generally give another number.
quint64 mix(quint64 seed, quint64 value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

quint64 floatBits(float f)
{
    // Compares bit patterns, not values: 0 and -0 count as different, which costs at most a
    // needless frame.
    quint32 bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Everything of a material that shows, as one number.
quint64 lookOf(const Material& m)
{
    // An image counts by its cache key, so no pixels are read; an equal picture held in a separate
    // image still counts as a change.
    quint64 h = m.diffuseIsImage() ? quint64(m.diffuseImage().cacheKey()) : quint64(m.diffuseColor().rgba64());
    h = mix(h, m.multiplyImage.isNull() ? 0 : quint64(m.multiplyImage.cacheKey()));
    h = mix(h, m.specular.rgba64());
    h = mix(h, m.emission.rgba64());
    for (float f : {m.shininess, m.emissionIntensity, m.transparency})
        h = mix(h, floatBits(f));
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            h = mix(h, floatBits(m.contentsTransform[c][r]));
    // Packs the small settings into separate bits; the two enums stay apart as long as their
    // values are below 16.
    h = mix(h, quint64(m.lightingModel) | quint64(m.blendMode) << 4 | quint64(m.doubleSided) << 8
                   | quint64(m.writesToDepthBuffer) << 9 | quint64(m.wrapRepeat) << 10);
    return h;
}

} // namespace

// The item needs a geometry and a material, as both are dereferenced. The pointers kept in the
// result are compared, not followed.
FrameGate::Seen FrameGate::seen(const DrawItem& item)
{
    Seen s;
    s.node = item.node;
    s.geometry = item.geometry.get();
    s.mesh = item.geometry->mesh().get();
    s.material = item.material.get();
    s.look = lookOf(*item.material);
    s.reach = item.geometry->boundingRadius();
    if (item.fur) {
        s.look = mix(s.look, floatBits(item.fur->length));
        s.look = mix(s.look, quint64(item.fur->order));
        for (const auto& layer : item.fur->layers)
            s.look = mix(s.look, layer ? lookOf(*layer) : 0);
        // A whole stack reaches as far as its outermost shell, where t = 1. The droop is negative,
        // so subtracting it adds: radius 10 and length 0.2 give 10 · 1.2 + 0.05 = 12.05.
        if (item.layer < 0)
            s.reach = s.reach * item.fur->scaleOf(item.fur->count() - 1) - item.fur->droopOf(item.fur->count() - 1);
    }
    s.world = item.world;
    s.opacity = item.opacity;
    s.order = item.renderingOrder;
    s.layer = item.layer;
    return s;
}

bool FrameGate::needsFrame(const DrawList& list, QColor background, QSize size) const
{
    // The count checks must come first, because the loops below index both lists with one counter.
    if (!m_valid || size != m_size || background != m_background || list.items.size() != m_seen.size()
        || list.view != m_view || list.projection != m_projection || list.lights.size() != m_lights.size())
        return true;
    for (std::size_t i = 0; i < list.lights.size(); ++i) {
        const LightItem& a = list.lights[i];
        const LightItem& b = m_lights[i];
        if (a.type != b.type || a.color != b.color || a.direction != b.direction)
            return true;
    }
    const glm::mat4 viewProj = list.projection * list.view;
    // Clip space spans 2 units across the frame, so half the size converts it to pixels.
    const glm::vec2 half(float(size.width()) / 2, float(size.height()) / 2);
    for (std::size_t i = 0; i < m_seen.size(); ++i) {
        const Seen now = seen(list.items[i]);
        const Seen& then = m_seen[i];
        // Opacity may drift by less than half of an 8-bit step, about 0.00196, before it counts.
        if (now.node != then.node || now.geometry != then.geometry || now.mesh != then.mesh
            || now.material != then.material || now.look != then.look || now.order != then.order
            || now.layer != then.layer || std::abs(now.opacity - then.opacity) * 255 >= 0.5f)
            return true;
        if (now.world == then.world)
            continue;
        // How far on screen the item's origin and the ends of its axes,
        // as far out as it reaches, moved.
        const float r = std::max(now.reach, then.reach);
        // Local coordinates: the world matrices below bring in the item's scale.
        const glm::vec4 points[7] = {{0, 0, 0, 1}, {r, 0, 0, 1}, {-r, 0, 0, 1}, {0, r, 0, 1},
                                     {0, -r, 0, 1}, {0, 0, r, 1}, {0, 0, -r, 1}};
        const glm::mat4 a = viewProj * now.world, b = viewProj * then.world;
        for (const glm::vec4& p : points) {
            const glm::vec4 pa = a * p, pb = b * p;
            // A point at or behind the eye has no usable screen position. The negated test also
            // catches NaN.
            if (!(pa.w > 1e-6f) || !(pb.w > 1e-6f))
                return true;
            // At a width of 800, a shift of 0.002 in clip units is 0.8 pixels, enough to pass the
            // tolerance.
            const glm::vec2 moved = (glm::vec2(pa) / pa.w - glm::vec2(pb) / pb.w) * half;
            if (glm::length(moved) > kTolerance)
                return true;
        }
    }
    return false;
}

void FrameGate::drawn(const DrawList& list, QColor background, QSize size)
{
    m_seen.clear();
    m_seen.reserve(list.items.size());
    for (const DrawItem& item : list.items)
        m_seen.push_back(seen(item));
    m_lights = list.lights;
    m_view = list.view;
    m_projection = list.projection;
    m_background = background;
    m_size = size;
    m_valid = true;
}

} // namespace scene
