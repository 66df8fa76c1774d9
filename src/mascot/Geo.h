#pragma once

#include "scene/Geometry.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <vector>

// Mesh and outline builders for the look dressing: point grids, lathes,
// tubes, extruded slabs, outline helpers and a noise texture. Every
// function is pure and returns new objects.
namespace Geo {

using Hint = std::function<glm::vec3(int row, int column, const glm::vec3& point)>;
using LatheShape = std::function<glm::vec3(float angle, int row, const glm::vec3& point)>;

// The speck used wherever a mesh cannot be built.
scene::GeometryPtr degenerate();

scene::GeometryPtr grid(const std::vector<std::vector<glm::vec3>>& rows, const Hint& hint, bool wrap);
// Profile points are (radius, height).
scene::GeometryPtr lathe(const std::vector<QPointF>& profile, int segments = 56, double arcFrom = 0,
                         double arcTo = 6.283185307179586, const LatheShape& shape = {});
scene::GeometryPtr tube(const std::vector<glm::vec3>& points, const std::vector<float>& radii,
                        int sides = 20, float flatten = 1.0f);
std::vector<glm::vec3> curve(int samples, const std::function<glm::vec3(float)>& f);

scene::GeometryPtr slab(const QPainterPath& outline, double depth, double chamfer);
QPainterPath roundRect(double width, double height, double r);
QPainterPath scaled(const QPainterPath& path, double factor, double dx, double dy);
QPainterPath ring(const QPainterPath& outer, const QPainterPath& inner);
// 128 × 128, opaque; a null image when it cannot be made.
QImage noiseImage(const QColor& colour, float contrast = 0.12f, bool stripes = false);
// The outline of a stroke of the drawn path, round caps and joins, non-zero fill.
QPainterPath stroke(double width, const std::function<void(QPainterPath&)>& draw);

} // namespace Geo
