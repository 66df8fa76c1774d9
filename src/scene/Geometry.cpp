/*
 * Builds triangle meshes for solids, extruded outlines and text, and wraps them as shared
 * geometries. Round solids describe a profile that MeshBuilder::lathe turns about the axis, while
 * box() and shape() assemble their faces vertex by vertex; these builders end in finish(), which
 * orients the triangles and passes the mesh through the checks of custom(). Sphere, capsule, cone,
 * cylinder and torus also register a recipe through setDetail(), from which meshAtDivisor() makes
 * coarser meshes when first asked. Those meshes and the measured radius are cached in a Detail
 * that copies share.
 */
#include "scene/Geometry.h"

#include "scene/MeshBuilder.h"

#include <QFontMetricsF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace scene {

using MeshBuilder::ProfilePoint;

namespace {

constexpr float kPi = float(M_PI);

std::vector<ProfilePoint> arc(float cx, float cy, float r, float from, float to, int steps)
{
    // Points of a circle in the profile plane (angle 0 points outward, π/2 up).
    std::vector<ProfilePoint> out;
    // Both ends are included, giving steps + 1 points; `steps` must be at least 1, as it is a
    // divisor.
    for (int k = 0; k <= steps; ++k) {
        const float a = from + (to - from) * float(k) / float(steps);
        // Rounding can make the cosine at a pole slightly negative, so the distance from the axis
        // is held at 0 or above.
        out.push_back({std::max(cx + r * std::cos(a), 0.0f), cy + r * std::sin(a), std::cos(a), std::sin(a)});
    }
    return out;
}

// A flat profile from the axis to the rim. It has vertices of its own with vertical normals, so
// the rim shades as a sharp edge.
void disc(Mesh& mesh, float radius, float y, bool up, int segments)
{
    MeshBuilder::lathe(mesh, {{0, y, 0, up ? 1.0f : -1.0f}, {radius, y, 0, up ? 1.0f : -1.0f}},
                       segments);
}

} // namespace

// Shared by copies of a geometry, so a level built through one serves the others. An empty `build`
// means that just the radius is cached, and a negative radius that it is not measured yet.
struct Geometry::Detail {
    int segments = 0;
    std::function<GeometryPtr(int)> build;
    MeshPtr levels[4]; // divisors 1, 2, 4, 8
    float radius = -1;
};

// Call after the mesh is in place, since level 0 takes it over. A fresh Detail also drops a radius
// measured before.
void Geometry::setDetail(int segments, std::function<GeometryPtr(int)> build)
{
    m_detail = std::make_shared<Detail>();
    m_detail->segments = segments;
    m_detail->build = std::move(build);
    m_detail->levels[0] = m_mesh;
}

// 0 means there is no recipe for coarser meshes.
int Geometry::detailSegments() const
{
    return m_detail && m_detail->build ? m_detail->segments : 0;
}

MeshPtr Geometry::meshAtDivisor(int divisor) const
{
    if (!m_detail || !m_detail->build || divisor <= 1)
        return m_mesh;
    // Rounds the divisor down to 2, 4 or 8: 3 uses 2, 6 uses 4 and 20 uses 8.
    const int level = divisor >= 8 ? 3 : divisor >= 4 ? 2 : 1;
    // A reference into the shared cache, which is why this const method can fill it.
    MeshPtr& slot = m_detail->levels[level];
    if (!slot) {
        auto coarse = m_detail->build(1 << level);
        // Falling back to the full mesh leaves the slot filled, so a recipe that gives nothing is
        // not run again.
        slot = coarse ? coarse->mesh() : m_mesh;
    }
    return slot;
}

// Measured from the local origin, not from the mesh's middle, and 0 for a mesh without vertices.
// Cached after the first call, which relies on the mesh staying as it is.
float Geometry::boundingRadius() const
{
    if (m_detail && m_detail->radius >= 0)
        return m_detail->radius;
    float r = 0;
    for (const auto& p : m_mesh->positions)
        r = std::max(r, glm::length(p));
    // A geometry without a recipe gets a Detail just for the radius; its empty `build` still makes
    // meshAtDivisor() return the full mesh.
    if (!m_detail)
        const_cast<Geometry*>(this)->m_detail = std::make_shared<Detail>();
    m_detail->radius = r;
    return r;
}

Geometry::Geometry(GeometryKind kind, MeshPtr mesh)
    : m_kind(kind)
    , m_mesh(std::move(mesh))
    , m_materials{Material::make()}
{
}

GeometryPtr Geometry::sphere(float radius, int segments)
{
    segments = std::max(segments, 3);
    radius = std::max(radius, 0.0f);
    // The profile covers half a turn, so half as many steps keep the cells about square: 24
    // segments get 12 rows.
    const int rows = std::max(segments / 2, 2);
    Mesh mesh;
    MeshBuilder::lathe(mesh, arc(0, 0, radius, kPi / 2, -kPi / 2, rows), segments);
    auto g = finish(GeometryKind::Sphere, std::move(mesh));
    g->m_radius = radius;
    // A segment with both ends at the centre, thickened by the radius; capsule() uses the same
    // form with its ends apart.
    g->m_core = Core{glm::vec3(0.0f), glm::vec3(0.0f), radius};
    // Coarser versions stop at 8 segments: 48 gives 24, 12 and then 8 rather than 6. The lambda
    // holds plain numbers and not `g`, which would make the geometry own itself.
    if (segments > 8)
        g->setDetail(segments, [radius, segments](int d) { return sphere(radius, std::max(segments / d, 8)); });
    return g;
}

GeometryPtr Geometry::capsule(float capRadius, float height, int radialSegments, int capSegments,
                              int heightSegments)
{
    capRadius = std::max(capRadius, 0.0f);
    // `height` includes the caps: height 10 with radius 2 puts their centres at ±3. When the caps
    // don't fit, the centres meet and the result is a sphere of the cap radius.
    const float half = std::max(height / 2 - capRadius, 0.0f);
    // At least 2, because half of it becomes the step count of each arc and must not be 0.
    capSegments = std::max(capSegments, 2);
    heightSegments = std::max(heightSegments, 1);
    std::vector<ProfilePoint> profile = arc(0, half, capRadius, kPi / 2, 0, capSegments / 2);
    // Inner rings only, as the arcs already supply those at ±half: 4 segments with half = 3 add
    // 1.5, 0 and -1.5.
    for (int k = 1; k < heightSegments; ++k)
        profile.push_back({capRadius, half - 2 * half * float(k) / heightSegments, 1, 0});
    for (const auto& p : arc(0, -half, capRadius, 0, -kPi / 2, capSegments / 2))
        profile.push_back(p);
    Mesh mesh;
    MeshBuilder::lathe(mesh, profile, std::max(radialSegments, 3));
    auto g = finish(GeometryKind::Capsule, std::move(mesh));
    g->m_core = Core{glm::vec3(0, -half, 0), glm::vec3(0, half, 0), capRadius};
    if (radialSegments > 8)
        g->setDetail(radialSegments, [=](int d) {
            return capsule(capRadius, height, std::max(radialSegments / d, 8), std::max(capSegments / d, 4), heightSegments);
        });
    return g;
}

GeometryPtr Geometry::cone(float topRadius, float bottomRadius, float height, int radialSegments,
                           int heightSegments)
{
    radialSegments = std::max(radialSegments, 3);
    heightSegments = std::max(heightSegments, 1);
    const float h = height / 2;
    // Side normal: perpendicular to the slant.
    const float dr = bottomRadius - topRadius;
    const float len = std::hypot(dr, height);
    // The slant runs along (dr, -height), so (height, dr) is perpendicular to it. Top 0, bottom 3
    // and height 4 give len 5 and the normal (0.8, 0.6), outward and up. A cone shrunk to nothing
    // gets (1, 0) instead of a division by zero.
    const float nr = len > 0 ? height / len : 1, ny = len > 0 ? dr / len : 0;
    std::vector<ProfilePoint> side;
    for (int k = 0; k <= heightSegments; ++k) {
        const float t = float(k) / heightSegments;
        side.push_back({topRadius + dr * t, h - height * t, nr, ny});
    }
    Mesh mesh;
    MeshBuilder::lathe(mesh, side, radialSegments);
    // A radius of 0 is a tip and needs no lid.
    if (topRadius > 0)
        disc(mesh, topRadius, h, true, radialSegments);
    if (bottomRadius > 0)
        disc(mesh, bottomRadius, -h, false, radialSegments);
    auto g = finish(GeometryKind::Cone, std::move(mesh));
    if (radialSegments > 8)
        g->setDetail(radialSegments, [=](int d) {
            return cone(topRadius, bottomRadius, height, std::max(radialSegments / d, 8), heightSegments);
        });
    return g;
}

// With equal radii the side normal comes out horizontal. The recipe for coarser meshes is still
// the cone's, which does no harm as meshAtDivisor() takes only the mesh from it.
GeometryPtr Geometry::cylinder(float radius, float height, int radialSegments, int heightSegments)
{
    auto g = cone(radius, radius, height, radialSegments, heightSegments);
    g->m_kind = GeometryKind::Cylinder;
    return g;
}

GeometryPtr Geometry::torus(float ringRadius, float pipeRadius, int ringSegments, int pipeSegments)
{
    pipeSegments = std::max(pipeSegments, 3);
    Mesh mesh;
    // A full turn whose first and last points coincide. If the pipe is thicker than the ring
    // radius, arc() holds the points that would cross the axis on it.
    MeshBuilder::lathe(mesh, arc(ringRadius, 0, pipeRadius, kPi, -kPi, pipeSegments),
                       std::max(ringSegments, 3));
    auto g = finish(GeometryKind::Torus, std::move(mesh));
    // The ring stops at 12 segments and the pipe at 6, so 48 by 24 at divisor 8 becomes 12 by 6.
    if (ringSegments > 12)
        g->setDetail(ringSegments, [=](int d) {
            return torus(ringRadius, pipeRadius, std::max(ringSegments / d, 12), std::max(pipeSegments / d, 6));
        });
    return g;
}

GeometryPtr Geometry::plane(float width, float height)
{
    Mesh mesh;
    const float w = width / 2, h = height / 2;
    mesh.positions = {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
    mesh.normals.assign(4, {0, 0, 1});
    // v runs downward, so the top of a picture lands on the upper edge.
    mesh.uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return finish(GeometryKind::Plane, std::move(mesh));
}

GeometryPtr Geometry::box(float width, float height, float length, float chamferRadius,
                          int chamferSegments)
{
    const glm::vec3 half(std::max(width, 0.0f) / 2, std::max(height, 0.0f) / 2, std::max(length, 0.0f) / 2);
    // A chamfer can't exceed half the shortest side; at that limit the inner box is flat along
    // that axis.
    const float c = std::clamp(chamferRadius, 0.0f, std::min({half.x, half.y, half.z}));
    const glm::vec3 inner = half - glm::vec3(c);
    const int s = c > 1e-6f ? std::max(chamferSegments, 1) : 0;
    // Coordinates across one face axis: the rounded band, the flat middle, the band.
    auto samples = [&](float in) {
        std::vector<float> out;
        // Without a chamfer `in` is already the full half side, so the two corners are enough.
        if (s == 0)
            return std::vector<float>{-in, in};
        // Spaced by angle: in = 1, c = 0.5 and one segment give -1.5, -1, 1 and 1.5. The bands end
        // exactly at the outer box, so neighbouring faces can meet.
        for (int k = 0; k <= s; ++k)
            out.push_back(-in - c * std::cos(kPi / 2 * float(k) / s));
        for (int k = 0; k <= s; ++k)
            out.push_back(in + c * std::sin(kPi / 2 * float(k) / s));
        return out;
    };
    Mesh mesh;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign : {-1, 1}) {
            const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
            const auto us = samples(inner[ua]), vs = samples(inner[va]);
            // Built as a separate mesh so that vertices are not shared between faces, which keeps
            // the edges of an unchamfered box sharp.
            Mesh face;
            for (std::size_t i = 0; i < vs.size(); ++i) {
                for (std::size_t j = 0; j < us.size(); ++j) {
                    glm::vec3 p(0);
                    p[axis] = sign * half[axis];
                    p[ua] = us[j];
                    p[va] = vs[i];
                    // The nearest point of the inner box. Pushing out from it by c rounds edges
                    // and corners alike: with inner 1 and c = 0.5 the corner (1.5, 1.5, 1.5) moves
                    // to about 1.289 on each axis. In the flat middle the point stays where it
                    // was.
                    const glm::vec3 core = glm::clamp(p, -inner, inner);
                    glm::vec3 d = p - core;
                    glm::vec3 n(0);
                    n[axis] = float(sign);
                    // Without a chamfer the distance is 0 and can't be normalised, so the face's
                    // own axis stays the normal.
                    if (glm::length(d) > 1e-7f)
                        n = glm::normalize(d);
                    face.positions.push_back(c > 1e-6f ? core + n * c : p);
                    face.normals.push_back(n);
                    face.uvs.emplace_back(float(j) / float(us.size() - 1), 1.0f - float(i) / float(vs.size() - 1));
                }
            }
            const auto cols = static_cast<std::uint32_t>(us.size());
            for (std::uint32_t i = 0; i + 1 < vs.size(); ++i)
                for (std::uint32_t j = 0; j + 1 < cols; ++j) {
                    const std::uint32_t a = i * cols + j, b = a + 1, cc = a + cols, d = cc + 1;
                    face.indices.insert(face.indices.end(), {a, b, cc, b, d, cc});
                }
            MeshBuilder::append(mesh, face);
        }
    }
    return finish(GeometryKind::Box, std::move(mesh));
}

GeometryPtr Geometry::shape(const QPainterPath& outline, float depth, float chamferRadius,
                            const QPainterPath& chamferProfile, float flatness)
{
    using glm::dvec2;
    const auto polys = MeshBuilder::polygons(outline, std::max(flatness, 1e-5f));
    Mesh mesh;
    const float d = std::max(depth, 0.0f);
    // At half the depth the front and back chamfers meet and no straight wall is left between
    // them.
    const float c = std::clamp(chamferRadius, 0.0f, d / 2);
    const bool oddEven = outline.fillRule() == Qt::OddEvenFill;

    // Which side of each contour is filled: probe just left of an edge,
    // on a scaled copy so Qt's own flattening is fine enough.
    const double probeScale = 1000.0;
    const QPainterPath big = QTransform::fromScale(probeScale, probeScale).map(outline);
    std::vector<std::vector<dvec2>> inward(polys.size());
    for (std::size_t pi = 0; pi < polys.size(); ++pi) {
        const auto& poly = polys[pi];
        const std::size_t n = poly.size();
        // Twice the signed area; its sign tells which way the contour runs.
        double area = 0;
        for (std::size_t k = 0; k < n; ++k)
            area += poly[k].x * poly[(k + 1) % n].y - poly[(k + 1) % n].x * poly[k].y;
        // Left normal of a counter-clockwise contour points inside.
        double sign = area >= 0 ? 1 : -1;
        // The longest edge gives the probe the most room and a direction that is safe to normalise
        // when the contour has any length.
        std::size_t longest = 0;
        double best = -1;
        for (std::size_t k = 0; k < n; ++k) {
            const double l = glm::length(poly[(k + 1) % n] - poly[k]);
            if (l > best) { best = l; longest = k; }
        }
        const dvec2 a = poly[longest], b = poly[(longest + 1) % n];
        const dvec2 mid = (a + b) * 0.5, t = glm::normalize(b - a);
        const dvec2 left(-t.y, t.x);
        const double eps = std::max(1e-4, best * 1e-3);
        const dvec2 probe = (mid + left * eps * sign) * probeScale;
        // For a hole the filled side lies outside its contour, so the probe misses and the sign
        // flips. `inward` then points into the material for outer contours and holes alike.
        if (!big.contains(QPointF(probe.x, probe.y)))
            sign = -sign;
        // Per vertex: the inward offset direction, mitred and limited.
        inward[pi].resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            const dvec2 prev = poly[(k + n - 1) % n], cur = poly[k], next = poly[(k + 1) % n];
            const dvec2 t1 = glm::normalize(cur - prev), t2 = glm::normalize(next - cur);
            const dvec2 n1 = dvec2(-t1.y, t1.x) * sign, n2 = dvec2(-t2.y, t2.x) * sign;
            dvec2 m = n1 + n2;
            const double ml = glm::length(m);
            // Where the outline doubles back on itself the two normals cancel, and the first one
            // stands in.
            m = ml > 1e-9 ? m / ml : n1;
            // Dividing by this moves both adjoining edges by the full inset: at a square corner it
            // is 0.707, so the vertex travels 1.414 times as far. The limit of 0.25 caps that at 4
            // times, or sharp spikes would shoot far across the shape.
            const double cosHalf = std::max(glm::dot(m, n1), 0.25);
            inward[pi][k] = m / cosHalf;
        }
    }

    // The chamfer profile from the face (0, 1) to the side (1, 0).
    std::vector<dvec2> prof;
    if (c > 1e-6f) {
        QPainterPath profile = chamferProfile;
        if (profile.isEmpty()) {
            profile.moveTo(0, 1);
            profile.cubicTo(0.55, 1, 1, 0.55, 1, 0);
        }
        // Qt stores a cubic as three elements, the first control point, the second and the end,
        // hence the look two ahead and the extra skip of 2.
        for (int i = 0; i < profile.elementCount(); ++i) {
            const auto e = profile.elementAt(i);
            if (e.type == QPainterPath::MoveToElement || e.type == QPainterPath::LineToElement) {
                prof.emplace_back(e.x, e.y);
            } else if (e.type == QPainterPath::CurveToElement && i + 2 < profile.elementCount() && !prof.empty()) {
                const auto c2 = profile.elementAt(i + 1), end = profile.elementAt(i + 2);
                const dvec2 p0 = prof.back(), p1(e.x, e.y), p2(c2.x, c2.y), p3(end.x, end.y);
                // Starts at 1 because the curve's first point is already the last one in `prof`.
                for (int k = 1; k <= 8; ++k) {
                    const double t = k / 8.0, u = 1 - t;
                    prof.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
                }
                i += 2;
            }
        }
        // Too few points to form a band, so a straight bevel is used.
        if (prof.size() < 2)
            prof = {{0, 1}, {1, 0}};
    }

    auto offsetPolys = [&](double inset) {
        auto out = polys;
        for (std::size_t pi = 0; pi < out.size(); ++pi)
            for (std::size_t k = 0; k < out[pi].size(); ++k)
                out[pi][k] += inward[pi][k] * inset;
        return out;
    };

    // Caps.
    const auto capPolys = offsetPolys(c);
    const auto tri = MeshBuilder::triangulate(capPolys, oddEven);
    for (int side : {1, -1}) {
        Mesh cap;
        for (const auto& p : tri.points) {
            cap.positions.emplace_back(float(p.x), float(p.y), side * d / 2);
            cap.normals.emplace_back(0, 0, float(side));
            // Texture coordinates on the caps are scene positions with y flipped, not scaled to
            // 0..1.
            cap.uvs.emplace_back(float(p.x), float(-p.y));
        }
        cap.indices = tri.indices;
        MeshBuilder::append(mesh, cap);
    }

    // Sides: rings from the front face round to the back face.
    struct Ring { double inset; float z; double nOut; float nz; };
    std::vector<Ring> rings;
    if (c > 1e-6f) {
        auto normalAt = [&](std::size_t k) {
            // The direction between the neighbouring profile points, one-sided at the ends. For a
            // straight bevel it is (1, -1); turned and flipped outward it gives the normal (0.707,
            // 0.707).
            const dvec2 t = prof[std::min(k + 1, prof.size() - 1)] - prof[k > 0 ? k - 1 : 0];
            dvec2 n(t.y, -t.x);
            if (n.x < 0 || (n.x == 0 && n.y < 0)) n = -n;
            const double l = glm::length(n);
            return l > 1e-12 ? n / l : dvec2(1, 0);
        };
        // With depth 4 and c = 1, the profile point (0, 1) gives inset 1 at z = 2, and (1, 0)
        // gives inset 0 at z = 1.
        for (std::size_t k = 0; k < prof.size(); ++k) {
            const dvec2 n = normalAt(k);
            rings.push_back({c * (1 - prof[k].x), float(d / 2 - c + c * prof[k].y), n.x, float(std::abs(n.y))});
        }
        // The same profile backwards with z negated. Going in reverse keeps the rings ordered
        // front to back, and the gap between the two halves becomes the straight wall.
        for (std::size_t k = prof.size(); k-- > 0;) {
            const dvec2 n = normalAt(k);
            rings.push_back({c * (1 - prof[k].x), float(-(d / 2 - c + c * prof[k].y)), n.x, -float(std::abs(n.y))});
        }
    } else {
        rings = {{0, d / 2, 1, 0}, {0, -d / 2, 1, 0}};
    }
    for (std::size_t pi = 0; pi < polys.size(); ++pi) {
        const auto& poly = polys[pi];
        const std::size_t n = poly.size();
        Mesh side;
        double perimeter = 0;
        // Measured on the original outline, not on the inset rings, so u stays the same from ring
        // to ring. The last entry is the whole perimeter, which gives the closing column u = 1.
        std::vector<double> along(n + 1, 0);
        for (std::size_t k = 0; k < n; ++k) {
            perimeter += glm::length(poly[(k + 1) % n] - poly[k]);
            along[k + 1] = perimeter;
        }
        for (std::size_t r = 0; r < rings.size(); ++r) {
            // One column per vertex plus a closing column, so edges stay sharp enough
            // and texture coordinates run once around.
            for (std::size_t k = 0; k <= n; ++k) {
                const std::size_t v = k % n;
                const dvec2 in = inward[pi][v];
                const dvec2 outDir = glm::length(in) > 1e-12 ? -glm::normalize(in) : dvec2(0);
                // `in` is longer than 1 at mitred corners, so it is used as it is for the position
                // but normalised for the normal above.
                const dvec2 p = poly[v] + in * rings[r].inset;
                side.positions.emplace_back(float(p.x), float(p.y), rings[r].z);
                glm::vec3 nn(float(outDir.x * rings[r].nOut), float(outDir.y * rings[r].nOut), rings[r].nz);
                const float l = glm::length(nn);
                side.normals.push_back(l > 1e-9f ? nn / l : glm::vec3(0, 0, 1));
                side.uvs.emplace_back(float(perimeter > 0 ? along[k] / perimeter : 0), float(r) / float(rings.size() - 1));
            }
        }
        const auto cols = static_cast<std::uint32_t>(n + 1);
        // Two triangles for each cell between neighbouring rings; k + 1 reaches the closing
        // column, so no wrap is needed.
        for (std::uint32_t r = 0; r + 1 < rings.size(); ++r)
            for (std::uint32_t k = 0; k < n; ++k) {
                const std::uint32_t a = r * cols + k, b = a + 1, cc = a + cols, dd = cc + 1;
                side.indices.insert(side.indices.end(), {a, cc, b, b, cc, dd});
            }
        MeshBuilder::append(mesh, side);
    }
    return finish(GeometryKind::Shape, std::move(mesh));
}

GeometryPtr Geometry::text(const QString& text, const QFont& font, float depth, float flatness)
{
    // Outlines come from a large pixel size, then scaled to scene units, y up.
    QFont big = font;
    big.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, big, text);
    // A font sized in pixels reports a point size of -1, and 1 is used then.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : 1.0;
    // The font's point size becomes its height in scene units: at 12 points the scale is 0.12,
    // turning the 100-pixel outline into 12 units.
    const double s = size / 100.0;
    // Scaled before the call to shape(), so `flatness` applies in scene units.
    const QPainterPath scaled = QTransform::fromScale(s, -s).map(path);
    auto g = shape(scaled, depth, 0, QPainterPath(), flatness);
    g->m_kind = GeometryKind::Text;
    return g;
}

GeometryPtr Geometry::custom(Mesh mesh)
{
    // Keep only what is consistent: a vertex without a normal or texture
    // coordinate gets a default, indices past the end drop their triangle.
    const std::size_t n = mesh.positions.size();
    // Also cuts surplus entries, so the three arrays end up equally long.
    mesh.normals.resize(n, glm::vec3(0, 1, 0));
    mesh.uvs.resize(n, glm::vec2(0));
    std::vector<std::uint32_t> kept;
    // Stops before an incomplete last triangle: of 8 indices, 6 are looked at.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
        if (mesh.indices[t] < n && mesh.indices[t + 1] < n && mesh.indices[t + 2] < n)
            kept.insert(kept.end(), {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]});
    mesh.indices = std::move(kept);
    return GeometryPtr(new Geometry(GeometryKind::Custom, std::make_shared<const Mesh>(std::move(mesh))));
}

std::optional<float> Geometry::sphereRadius() const
{
    if (m_kind == GeometryKind::Sphere)
        return m_radius;
    return std::nullopt;
}

void Geometry::setMaterials(std::vector<MaterialPtr> materials)
{
    // With nulls removed, firstMaterial() returns null just when the list is empty.
    materials.erase(std::remove(materials.begin(), materials.end(), nullptr), materials.end());
    m_materials = std::move(materials);
}

MaterialPtr Geometry::firstMaterial() const
{
    return m_materials.empty() ? nullptr : m_materials.front();
}

// The copy gets its own material list holding the same material objects, so replacing the list on
// one leaves the other alone. Mesh and Detail are shared.
GeometryPtr Geometry::copy() const
{
    GeometryPtr g(new Geometry(m_kind, m_mesh));
    g->m_materials = m_materials;
    g->m_radius = m_radius;
    g->m_core = m_core;
    g->m_detail = m_detail;
    return g;
}

GeometryPtr Geometry::finish(GeometryKind kind, Mesh mesh)
{
    // Must come before custom(), which moves the mesh into a const one.
    MeshBuilder::orientTriangles(mesh);
    auto g = custom(std::move(mesh));
    // custom() marks its result as Custom, so the real kind is set afterwards.
    g->m_kind = kind;
    return g;
}

} // namespace scene
