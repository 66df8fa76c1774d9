#pragma once

#include "scene/Material.h"
#include "scene/Mesh.h"

#include <QFont>
#include <QPainterPath>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace scene {

enum class GeometryKind { Sphere, Capsule, Cone, Cylinder, Torus, Plane, Box, Shape, Text, Custom };

class Geometry;
using GeometryPtr = std::shared_ptr<Geometry>;

// A mesh plus its list of materials. Primitives are centred on the origin
// with their axis along y. Element i of the mesh uses material
// i % materials().size(); meshes here have one element.
class Geometry {
public:
    static GeometryPtr sphere(float radius, int segments = 64);
    // Height is the whole length including both caps.
    static GeometryPtr capsule(float capRadius, float height, int radialSegments = 48,
                               int capSegments = 24, int heightSegments = 2);
    static GeometryPtr cone(float topRadius, float bottomRadius, float height,
                            int radialSegments = 48, int heightSegments = 2);
    static GeometryPtr cylinder(float radius, float height, int radialSegments = 64,
                                int heightSegments = 1);
    // A ring around the y axis.
    static GeometryPtr torus(float ringRadius, float pipeRadius, int ringSegments = 96,
                             int pipeSegments = 32);
    // In the xy plane, facing +z.
    static GeometryPtr plane(float width, float height);
    static GeometryPtr box(float width, float height, float length, float chamferRadius = 0,
                           int chamferSegments = 8);
    // The outline extruded along z, centred on z = 0. Curves are flattened to
    // within `flatness`; a chamfer rounds both faces' edges with the profile
    // (a path from (0, 1) to (1, 0); a quarter circle when empty).
    static GeometryPtr shape(const QPainterPath& outline, float depth, float chamferRadius = 0,
                             const QPainterPath& chamferProfile = QPainterPath(),
                             float flatness = 0.01f);
    // The text's outline in `font` (point size = scene units), extruded.
    static GeometryPtr text(const QString& text, const QFont& font, float depth,
                            float flatness = 0.01f);
    static GeometryPtr custom(Mesh mesh);

    GeometryKind kind() const { return m_kind; }
    // The radius when this is a sphere.
    std::optional<float> sphereRadius() const;
    // Spheres and capsules: every point within `radius` of the segment a–b
    // is inside. The renderer uses it to tell fur outside the outline.
    struct Core {
        glm::vec3 a{0.0f}, b{0.0f};
        float radius = 0;
    };
    std::optional<Core> core() const { return m_core; }

    const MeshPtr& mesh() const { return m_mesh; }
    // A coarser mesh of the same primitive for something drawn small: the
    // segment counts divided by `divisor` (1, 2, 4 or 8), never below a
    // floor that keeps the shape. Cached and shared by copies. Shapes and
    // custom meshes have one level only.
    MeshPtr meshAtDivisor(int divisor) const;
    // Segments around at full detail (0 when there are no coarser levels).
    int detailSegments() const;
    // Distance of the farthest vertex from the origin.
    float boundingRadius() const;

    const std::vector<MaterialPtr>& materials() const { return m_materials; }
    void setMaterials(std::vector<MaterialPtr> materials);
    // The first material; every geometry is created with one plain material.
    MaterialPtr firstMaterial() const;

    // Shares the vertex data; the copy owns its own list of (the same) materials.
    GeometryPtr copy() const;

private:
    Geometry(GeometryKind kind, MeshPtr mesh);
    static GeometryPtr finish(GeometryKind kind, Mesh mesh);
    struct Detail;
    void setDetail(int segments, std::function<GeometryPtr(int divisor)> build);
    GeometryKind m_kind;
    MeshPtr m_mesh;
    std::vector<MaterialPtr> m_materials;
    float m_radius = 0;
    std::optional<Core> m_core;
    std::shared_ptr<Detail> m_detail;
};

} // namespace scene
