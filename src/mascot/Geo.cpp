/*
 * Turns points, profiles and paths into meshes, outlines and a texture. Both lathe and tube only
 * lay out rows of points and a hint for the outward side; grid then joins the rows into triangles
 * and works out normals and texture coordinates. Input too small for a surface ends in the speck
 * from degenerate, so callers of these three get geometry to work with. The path helpers don't
 * depend on each other, and their outlines can be handed to slab for extrusion.
 */
#include "mascot/Geo.h"

#include <QPainterPathStroker>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace Geo {

scene::GeometryPtr degenerate()
{
    return scene::Geometry::sphere(0.01f);
}

// Joins neighbouring rows with two triangles per cell. The hint decides only which way normals
// face, or stands in where none can be computed; the winding of the triangles follows the order of
// rows and columns. The first row sets the width, and an empty later row becomes a copy of it.
scene::GeometryPtr grid(const std::vector<std::vector<glm::vec3>>& rowsIn, const Hint& hint, bool wrap)
{
    const int rows = int(rowsIn.size());
    if (rows < 2)
        return degenerate();
    const int cols = int(rowsIn.front().size());
    if (cols < 2)
        return degenerate();
    // Rows of another length would index past their end: they are cut or
    // padded with their last point to the first row's length.
    scene::Mesh mesh;
    mesh.positions.reserve(std::size_t(rows) * cols);
    for (const auto& row : rowsIn) {
        for (int j = 0; j < cols; ++j) {
            if (row.empty())
                mesh.positions.push_back(rowsIn.front()[j]);
            else
                mesh.positions.push_back(row[std::min<std::size_t>(j, row.size() - 1)]);
        }
    }
    const auto& P = mesh.positions;
    std::vector<glm::vec3> acc(P.size(), glm::vec3(0));
    // Wrapping adds one strip from the last column back to the first, without doubling vertices,
    // so shading runs smoothly over the seam. With 4 columns, c = 4 joins column 3 to column 0;
    // without wrap there are only 3 strips.
    const int last = wrap ? cols : cols - 1;
    for (int i = 0; i < rows - 1; ++i) {
        for (int c = 1; c <= last; ++c) {
            const int j = c - 1, j2 = c % cols;
            const std::uint32_t a = i * cols + j, b = i * cols + j2, f = (i + 1) * cols + j, e = (i + 1) * cols + j2;
            mesh.indices.insert(mesh.indices.end(), {a, f, b, b, f, e});
            // The cross products are left unnormalized, so larger triangles weigh more in a shared
            // normal and collapsed ones add nothing.
            const glm::vec3 na = glm::cross(P[f] - P[a], P[b] - P[a]);
            const glm::vec3 nb = glm::cross(P[f] - P[b], P[e] - P[b]);
            acc[a] += na; acc[f] += na; acc[b] += na;
            acc[b] += nb; acc[f] += nb; acc[e] += nb;
        }
    }
    mesh.normals.resize(P.size());
    mesh.uvs.resize(P.size());
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const int k = i * cols + j;
            const glm::vec3 h = hint ? hint(i, j, P[k]) : glm::vec3(0);
            glm::vec3 n = acc[k];
            // Written as a negated test so that NaN also takes the hint. If the hint is zero as
            // well, the normal ends up pointing up.
            if (!(glm::length(n) >= 1e-9f))
                n = h;
            if (glm::dot(h, n) < 0)
                n = -n;
            const float len = glm::length(n);
            mesh.normals[k] = (len > 1e-9f && std::isfinite(len)) ? n / len : glm::vec3(0, 1, 0);
            mesh.uvs[k] = glm::vec2(float(double(j) / double(cols - 1)), float(double(i) / double(rows - 1)));
        }
    }
    return scene::Geometry::custom(std::move(mesh));
}

// Turns the profile about the y axis, starting at +x and moving towards +z. `shape` may move each
// point afterwards, but the normal hints still come from the unshaped profile.
scene::GeometryPtr lathe(const std::vector<QPointF>& profile, int segments, double arcFrom, double arcTo,
                         const LatheShape& shape)
{
    const double span = arcTo - arcFrom;
    const bool full = span >= 6.282185307179586;
    segments = std::max(segments, 1);
    // A full turn reuses its first column to close, while an open arc needs one more: 8 segments
    // make 8 columns for a full turn and 9 for a half. One segment of a full turn leaves a single
    // column, which grid answers with the speck.
    const int columns = full ? segments : segments + 1;
    std::vector<float> angle(columns);
    for (int j = 0; j < columns; ++j)
        angle[j] = float(j) * float(span) / float(segments) + float(arcFrom);
    std::vector<std::vector<glm::vec3>> rows;
    for (int i = 0; i < int(profile.size()); ++i) {
        const float x = float(profile[i].x()), y = float(profile[i].y());
        std::vector<glm::vec3> row;
        for (int j = 0; j < columns; ++j) {
            glm::vec3 p(x * std::cos(angle[j]), y, x * std::sin(angle[j]));
            if (shape)
                p = shape(angle[j], i, p);
            row.push_back(p);
        }
        rows.push_back(std::move(row));
    }
    const int n = int(profile.size());
    // The profile's slope turned by a right angle. A profile that rises in y gets normals away
    // from the axis, one that falls gets normals towards it, so the order of the points picks the
    // visible side. The end points use their one neighbour.
    auto hint = [&](int i, int j, const glm::vec3&) {
        const int prev = std::max(i - 1, 0), next = std::min(i + 1, n - 1);
        const float dx = float(profile[next].x() - profile[prev].x());
        const float dy = float(profile[next].y() - profile[prev].y());
        return glm::vec3(std::cos(angle[j]) * dy, -dx, std::sin(angle[j]) * dy);
    };
    return grid(rows, hint, full);
}

namespace {
// Gives zero, not an axis, for a vector without direction, so coincident points add no made-up
// direction to the tube.
glm::vec3 safeNormalize(const glm::vec3& v)
{
    const float l = glm::length(v);
    return (l > 0 && std::isfinite(l)) ? v / l : glm::vec3(0);
}
} // namespace

// Sweeps a ring of `sides` points along the path and closes both ends. Each point needs a radius,
// and fewer than two sides also end in the speck. `flatten` scales one of the two ring axes, so
// 0.5 gives an oval half as thick that way.
scene::GeometryPtr tube(const std::vector<glm::vec3>& P, const std::vector<float>& radii, int sides, float flatten)
{
    const std::size_t n = P.size();
    if (n < 2 || radii.size() < n)
        return degenerate();
    sides = std::max(sides, 0);
    const glm::vec3 t0 = safeNormalize(P[1] - P[0]);
    const glm::vec3 tN = safeNormalize(P[n - 1] - P[n - 2]);
    // The starting side vector must not be parallel to the path, so x takes over from z when the
    // tube sets out nearly along z.
    const glm::vec3 ref = std::abs(t0.z) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    std::vector<glm::vec3> Q;
    // An extra point 0.6 radii beyond each end carries a tiny ring, which closes the tube with a
    // blunt tip: a path that starts at the origin along +y with radius 0.1 gets its tip at y =
    // -0.06. `R` is padded in step, so R[k] belongs to Q[k].
    Q.push_back(P[0] - t0 * radii.front() * 0.6f);
    Q.insert(Q.end(), P.begin(), P.end());
    Q.push_back(P[n - 1] + tN * radii.back() * 0.6f);
    std::vector<float> R;
    R.push_back(0);
    R.insert(R.end(), radii.begin(), radii.end());
    R.push_back(0);
    glm::vec3 m = safeNormalize(ref - t0 * glm::dot(t0, ref));
    std::vector<std::vector<glm::vec3>> rings;
    const std::size_t q = Q.size();
    for (std::size_t k = 0; k < q; ++k) {
        glm::vec3 f;
        if (k == 0)
            f = safeNormalize(Q[1] - Q[0]);
        else if (k == q - 1)
            f = safeNormalize(Q[k] - Q[k - 1]);
        else
            f = safeNormalize(Q[k + 1] - Q[k - 1]);
        // Each ring starts from the previous ring's side vector, with the part along the new
        // tangent removed. Carrying it on through `m` keeps the rings from twisting against each
        // other along a bend.
        const glm::vec3 N = safeNormalize(m - f * glm::dot(m, f));
        m = N;
        const glm::vec3 B = glm::cross(N, f);
        // Not quite zero, so the points of the end ring stay apart and its triangles keep some
        // area.
        const float r = (k == 0 || k == q - 1) ? 0.0001f : R[k];
        std::vector<glm::vec3> ring;
        for (int s = 0; s < sides; ++s) {
            const float a = (float(s) / float(sides)) * 2.0f * 3.1415925f;
            ring.push_back(Q[k] + r * (std::cos(a) * N + flatten * std::sin(a) * B));
        }
        rings.push_back(std::move(ring));
    }
    // The tips face outward along the path, the other rings away from their centre. Lengths don't
    // matter, since grid uses the sign and normalizes the result.
    auto hint = [&](int row, int, const glm::vec3& v) {
        if (row == 0)
            return -safeNormalize(Q[1] - Q[0]);
        if (row == int(q) - 1)
            return safeNormalize(Q[q - 1] - Q[q - 2]);
        return v - Q[row];
    };
    return grid(rings, hint, true);
}

// Samples `f` evenly from 0 to 1 with both ends included: 5 samples fall at 0, 0.25, 0.5, 0.75 and
// 1. A single sample is taken at 0, which avoids dividing by zero.
std::vector<glm::vec3> curve(int samples, const std::function<glm::vec3(float)>& f)
{
    std::vector<glm::vec3> out;
    if (samples <= 0 || !f)
        return out;
    if (samples == 1)
        return {f(0.0f)};
    for (int i = 0; i < samples; ++i)
        out.push_back(f(float(i) / float(samples - 1)));
    return out;
}

scene::GeometryPtr slab(const QPainterPath& outline, double depth, double chamfer)
{
    // The edge profile is a curve from (0, 1) to (1, 0); control points at 0.55 bring it close to
    // a quarter circle, so the edge is rounded and not a flat bevel.
    QPainterPath profile;
    profile.moveTo(0, 1);
    profile.cubicTo(0.55, 1, 1, 0.55, 1, 0);
    return scene::Geometry::shape(outline, float(depth), float(chamfer), profile, 0.002f);
}

QPainterPath roundRect(double w, double h, double r)
{
    QPainterPath p;
    // Centred on the origin, so scaled can resize it without shifting it.
    p.addRoundedRect(QRectF(-w / 2, -h / 2, w, h), r, r);
    return p;
}

QPainterPath scaled(const QPainterPath& path, double factor, double dx, double dy)
{
    // Scaling comes first and the offset is not scaled: factor 2 with dx 3 takes (1, 2) to (5, 4)
    // when dy is 0.
    QTransform t(factor, 0, 0, factor, dx, dy);
    return t.map(path);
}

QPainterPath ring(const QPainterPath& outer, const QPainterPath& inner)
{
    QPainterPath p = outer;
    p.addPath(inner.toReversed());
    // Odd-even filling leaves the hole open where `inner` lies within `outer`; any part of `inner`
    // outside it would be filled.
    p.setFillRule(Qt::OddEvenFill);
    return p;
}

QImage noiseImage(const QColor& colour, float contrast, bool stripes)
{
    const QColor c = (colour.isValid() ? colour : QColor(Qt::white)).toRgb();
    const double r = c.redF(), g = c.greenF(), b = c.blueF();
    // A negative contrast means the same spread.
    contrast = std::abs(contrast);
    QImage image(128, 128, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return image;
    QRandomGenerator* rng = QRandomGenerator::global();
    for (int y = 0; y < 128; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < 128; ++x) {
            // One factor serves all three channels, so the noise changes brightness and not hue,
            // apart from clamping. At contrast 0.12 it runs from 0.88 to 1.12, taking a channel of
            // 0.5 to bytes 112 to 142.
            double e = 1 + (rng->generateDouble() * 2 - 1) * contrast;
            if (stripes) {
                const double u = rng->generateDouble() * 0.6;
                // Darkens by up to a tenth in waves along y that repeat about every 7 rows; `u`
                // shifts the phase per pixel so that the bands have rough edges.
                e = e * (1 - 0.1 * (0.5 * std::sin(u + 0.9 * y) + 0.5));
            }
            auto byte = [&](double ch) { return uchar(std::clamp(e * ch * 255.0, 0.0, 255.0)); };
            line[x * 4 + 0] = byte(r);
            line[x * 4 + 1] = byte(g);
            line[x * 4 + 2] = byte(b);
            line[x * 4 + 3] = 255;
        }
    }
    return image;
}

QPainterPath stroke(double width, const std::function<void(QPainterPath&)>& draw)
{
    QPainterPath path;
    if (draw)
        draw(path);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setMiterLimit(4);
    QPainterPath out = stroker.createStroke(path);
    // A stroke that crosses itself stays solid with winding fill, where odd-even filling would cut
    // holes at the overlaps.
    out.setFillRule(Qt::WindingFill);
    return out;
}

} // namespace Geo
