/*
 * Builds triangle geometry in two ways: by turning a profile about the y axis, and by flattening a
 * painter path into closed polygons that the GLU tessellator fills. lathe and append add to a mesh
 * that may already hold data, so they offset new indices by its vertex count. polygons yields the
 * contours that triangulate takes, and triangulate returns 2D points and indices rather than a
 * mesh. lathe's winding follows the profile's direction; orientTriangles corrects it from the
 * normals.
 */
#include "scene/MeshBuilder.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace scene::MeshBuilder {

void lathe(Mesh& mesh, const std::vector<ProfilePoint>& profile, int segments, float v0, float v1)
{
    // The v step divides by rows - 1, so a single point cannot be turned; such input adds nothing.
    if (profile.size() < 2 || segments < 3)
        return;
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const int rows = static_cast<int>(profile.size());
    const int cols = segments + 1;
    for (int i = 0; i < rows; ++i) {
        const ProfilePoint& p = profile[i];
        const float v = v0 + (v1 - v0) * float(i) / float(rows - 1);
        for (int j = 0; j < cols; ++j) {
            // The seam sits at the back (-z) so it is never seen from the front.
            const float a = float(j) / float(segments) * 2.0f * float(M_PI);
            const float s = -std::sin(a);
            const float c = -std::cos(a);
            mesh.positions.emplace_back(p.radius * s, p.y, p.radius * c);
            const glm::vec3 n(p.normalRadial * s, p.normalY, p.normalRadial * c);
            const float len = glm::length(n);
            mesh.normals.push_back(len > 1e-9f ? n / len : glm::vec3(0, 1, 0));
            mesh.uvs.emplace_back(float(j) / float(segments), v);
        }
    }
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j < segments; ++j) {
            // a and b are neighbours in one row, c and d the same columns in the next. With 4
            // segments and base 0, a row has 5 vertices and the first quad is a=0, b=1, c=5, d=6,
            // giving triangles 0,5,1 and 1,5,6.
            const std::uint32_t a = base + i * cols + j, b = a + 1, c = a + cols, d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
        }
    }
}

void orientTriangles(Mesh& mesh)
{
    if (mesh.normals.size() != mesh.positions.size())
        return;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const auto ia = mesh.indices[t], ib = mesh.indices[t + 1], ic = mesh.indices[t + 2];
        const glm::vec3 face = glm::cross(mesh.positions[ib] - mesh.positions[ia],
                                          mesh.positions[ic] - mesh.positions[ia]);
        const glm::vec3 n = mesh.normals[ia] + mesh.normals[ib] + mesh.normals[ic];
        // The cross product points to the side from which the corners run counter-clockwise. If it
        // opposes the summed normals, swapping two corners flips the triangle; a zero dot product
        // leaves the order alone.
        if (glm::dot(face, n) < 0)
            std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
    }
}

namespace {

// Appends the points after p0, which must already be in out. p0 comes by value because the caller
// passes out's own last element, and push_back may move the storage.
void flattenCubic(std::vector<glm::dvec2>& out, glm::dvec2 p0, glm::dvec2 p1, glm::dvec2 p2,
                  glm::dvec2 p3, double flatness)
{
    // Enough segments that the chord error stays within the flatness.
    const double dd = std::max(glm::length(p0 - 2.0 * p1 + p2), glm::length(p1 - 2.0 * p2 + p3));
    // The chord error is at most 0.75 * dd / (n * n), solved here for n. With dd = 1 and flatness
    // 0.01, sqrt(75) is about 8.66, so n = 9. The cap of 256 wins over the flatness for very large
    // curves.
    int n = int(std::ceil(std::sqrt(0.75 * dd / std::max(flatness, 1e-6))));
    n = std::clamp(n, 1, 256);
    for (int k = 1; k <= n; ++k) {
        const double t = double(k) / n, u = 1 - t;
        out.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
    }
}

// Moves the finished contour into all and leaves poly empty for the next one. Closing is implied,
// so a last point equal to the first is dropped; contours left with fewer than three points are
// discarded.
void closePolygon(std::vector<std::vector<glm::dvec2>>& all, std::vector<glm::dvec2>& poly)
{
    if (poly.size() > 1 && glm::length(poly.front() - poly.back()) < 1e-12)
        poly.pop_back();
    // Drop repeated points; the tessellator and the offsets dislike them.
    std::vector<glm::dvec2> clean;
    for (const auto& p : poly)
        if (clean.empty() || glm::length(p - clean.back()) > 1e-9)
            clean.push_back(p);
    if (clean.size() > 1 && glm::length(clean.front() - clean.back()) < 1e-9)
        clean.pop_back();
    if (clean.size() >= 3)
        all.push_back(std::move(clean));
    poly.clear();
}

} // namespace

std::vector<std::vector<glm::dvec2>> polygons(const QPainterPath& path, double flatness)
{
    std::vector<std::vector<glm::dvec2>> all;
    std::vector<glm::dvec2> poly;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const glm::dvec2 p(e.x, e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closePolygon(all, poly);
            poly.push_back(p);
            break;
        case QPainterPath::LineToElement:
            poly.push_back(p);
            break;
        case QPainterPath::CurveToElement: {
            if (i + 2 >= path.elementCount() || poly.empty())
                break;
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            flattenCubic(poly, poly.back(), p, {c2.x, c2.y}, {end.x, end.y}, flatness);
            // A curve takes three elements: first control point, second control point, end.
            // Skipping two here plus the loop's increment moves past them all.
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    closePolygon(all, poly);
    return all;
}

namespace {

struct TessState {
    Triangulation* out;
    std::vector<std::unique_ptr<GLdouble[]>> made;
    bool failed = false;
};

void GLAPIENTRY tessVertex(void* vertex, void* data)
{
    auto* state = static_cast<TessState*>(data);
    // The pointer is not an address but the point's index, as handed to gluTessVertex or returned
    // by tessCombine.
    state->out->indices.push_back(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(vertex)));
}

void GLAPIENTRY tessCombine(GLdouble coords[3], void* /*vertexData*/[4], GLfloat /*weight*/[4],
                            void** outData, void* data)
{
    auto* state = static_cast<TessState*>(data);
    // Runs where contours cross. If the input has 8 points, they hold indices 0 to 7 and the first
    // crossing becomes 8.
    const auto index = state->out->points.size();
    state->out->points.emplace_back(coords[0], coords[1]);
    *outData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(index));
}

void GLAPIENTRY tessEdgeFlag(GLboolean, void*) {} // asks for plain triangles only
void GLAPIENTRY tessBegin(GLenum, void*) {}
void GLAPIENTRY tessEnd(void*) {}
void GLAPIENTRY tessError(GLenum, void* data) { static_cast<TessState*>(data)->failed = true; }

} // namespace

Triangulation triangulate(const std::vector<std::vector<glm::dvec2>>& polys, bool oddEven)
{
    Triangulation result;
    for (const auto& poly : polys)
        result.points.insert(result.points.end(), poly.begin(), poly.end());
    if (result.points.empty())
        return result;
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return result;
    TessState state{&result, {}};
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(tessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(tessVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(tessEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(tessCombine));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(tessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(tessError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, oddEven ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    // Fixes the normal at +z, so the output is counter-clockwise from there whatever the contours'
    // direction.
    gluTessNormal(tess, 0, 0, 1);
    // The tessellator keeps pointers to the coordinates until it ends.
    std::vector<std::array<GLdouble, 3>> coords(result.points.size());
    gluTessBeginPolygon(tess, &state);
    std::uintptr_t index = 0;
    for (const auto& poly : polys) {
        gluTessBeginContour(tess);
        for (std::size_t k = 0; k < poly.size(); ++k, ++index) {
            // coords has its full size already, so these addresses stay fixed; tessCombine grows
            // result.points, not coords.
            coords[index] = {poly[k].x, poly[k].y, 0.0};
            gluTessVertex(tess, coords[index].data(), reinterpret_cast<void*>(index));
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    // After a failure the points remain but no triangles do.
    if (state.failed || result.indices.size() % 3 != 0)
        result.indices.clear();
    return result;
}

void append(Mesh& into, const Mesh& from)
{
    // Read before the insert: with 10 vertices already there, index 3 of from becomes 13.
    const auto base = static_cast<std::uint32_t>(into.positions.size());
    into.positions.insert(into.positions.end(), from.positions.begin(), from.positions.end());
    into.normals.insert(into.normals.end(), from.normals.begin(), from.normals.end());
    into.uvs.insert(into.uvs.end(), from.uvs.begin(), from.uvs.end());
    for (auto i : from.indices)
        into.indices.push_back(base + i);
}

} // namespace scene::MeshBuilder
