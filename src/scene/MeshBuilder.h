#pragma once

#include "scene/Mesh.h"

#include <QPainterPath>

#include <vector>

namespace scene::MeshBuilder {

// One point of a profile turned about the y axis: radius, height and the
// profile's outward normal (radial, y).
struct ProfilePoint {
    float radius;
    float y;
    float normalRadial;
    float normalY;
};

// A surface of revolution; the seam column is duplicated so texture
// coordinates run 0..1 around. Appends to `mesh`.
void lathe(Mesh& mesh, const std::vector<ProfilePoint>& profile, int segments, float v0 = 0,
           float v1 = 1);

// Turns every triangle so that its winding agrees with its vertex normals
// (counter-clockwise seen from outside), so back-face culling is right.
void orientTriangles(Mesh& mesh);

// Flattened closed polygons of a path (curves to within `flatness`).
std::vector<std::vector<glm::dvec2>> polygons(const QPainterPath& path, double flatness);

struct Triangulation {
    std::vector<glm::dvec2> points; // the polygons' points, then any made at crossings
    std::vector<std::uint32_t> indices; // counter-clockwise seen from +z
};

// Triangulates polygons with holes by the fill rule.
Triangulation triangulate(const std::vector<std::vector<glm::dvec2>>& polygons, bool oddEven);

void append(Mesh& into, const Mesh& from);

} // namespace scene::MeshBuilder
