#include "mascot/Geo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A copy: the geometry passed in is often a temporary.
scene::Mesh meshOf(const scene::GeometryPtr& g)
{
    return *g->mesh();
}

bool isSpeck(const scene::GeometryPtr& g)
{
    return g->kind() == scene::GeometryKind::Sphere && g->sphereRadius() && std::abs(*g->sphereRadius() - 0.01f) < 1e-6f;
}

// Is there a quad that joins the last column to the first?
bool joinsSeam(const scene::Mesh& m, int cols)
{
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const int a = int(m.indices[t]) % cols, b = int(m.indices[t + 2]) % cols;
        if (a == cols - 1 && b == 0)
            return true;
    }
    return false;
}

glm::vec3 up(int, int, const glm::vec3&) { return {0, 1, 0}; }

} // namespace

TEST(Geo, LatheColumnsAndSeam)
{
    const std::vector<QPointF> profile{{0.1, 0}, {0.3, 0.5}, {0.1, 1}};
    struct Case {
        double from, to;
        int columns;
        bool joins;
    };
    for (const Case& c : {Case{0, 6.283185307179586, 56, true}, Case{0, M_PI, 57, false},
                          Case{0, 6.2822, 56, true} /* within 0.001 of a turn */, Case{0, 6.28, 57, false}}) {
        SCOPED_TRACE(c.to);
        const auto& m = meshOf(Geo::lathe(profile, 56, c.from, c.to));
        EXPECT_EQ(m.positions.size(), std::size_t(3 * c.columns));
        EXPECT_EQ(joinsSeam(m, c.columns), c.joins);
        const int quadsPerRow = c.joins ? c.columns : c.columns - 1;
        EXPECT_EQ(m.indices.size(), std::size_t(2 * quadsPerRow * 6));
    }
    // Normals of a cylinder-like profile point away from the axis.
    const auto& m = meshOf(Geo::lathe({{0.5, 0}, {0.5, 1}}, 8));
    for (std::size_t i = 0; i < m.positions.size(); ++i)
        EXPECT_GT(glm::dot(m.normals[i], glm::vec3(m.positions[i].x, 0, m.positions[i].z)), 0);
}

TEST(Geo, LatheShapeFunctionReplacesPoints)
{
    const auto& m = meshOf(Geo::lathe({{1, 0}, {1, 1}}, 4, 0, 6.283185307179586,
                                      [](float, int row, const glm::vec3& p) { return p * (row == 0 ? 2.0f : 1.0f); }));
    EXPECT_NEAR(glm::length(glm::vec2(m.positions[0].x, m.positions[0].z)), 2, 1e-5f);
    EXPECT_NEAR(glm::length(glm::vec2(m.positions[4].x, m.positions[4].z)), 1, 1e-5f);
}

TEST(Geo, TubeCapsAndFrameSeed)
{
    // Two points along x: four rings; the caps of radius 0.0001 stand 0.6 radius beyond the ends.
    const auto& m = meshOf(Geo::tube({{0, 0, 0}, {1, 0, 0}}, {0.1f, 0.2f}, 8));
    ASSERT_EQ(m.positions.size(), 4u * 8u);
    for (int s = 0; s < 8; ++s) {
        EXPECT_NEAR(m.positions[s].x, -0.06f, 1e-4f);
        EXPECT_NEAR(m.positions[3 * 8 + s].x, 1.12f, 1e-4f);
        EXPECT_NEAR(glm::length(m.positions[8 + s] - glm::vec3(0, 0, 0)), 0.1f, 1e-5f);
        EXPECT_NEAR(glm::length(m.positions[16 + s] - glm::vec3(1, 0, 0)), 0.2f, 1e-5f);
    }
    // The cap normals point out of the ends.
    EXPECT_LT(m.normals[0].x, -0.5f);
    EXPECT_GT(m.normals[3 * 8].x, 0.5f);

    // The first vertex of a ring lies along the seed: z for a tube along x,
    // x for a tube along z.
    const auto& alongX = meshOf(Geo::tube({{0, 0, 0}, {1, 0, 0}}, {1, 1}, 4));
    EXPECT_NEAR(std::abs(alongX.positions[4].z), 1, 1e-5f);
    const auto& alongZ = meshOf(Geo::tube({{0, 0, 0}, {0, 0, 1}}, {1, 1}, 4));
    EXPECT_NEAR(std::abs(alongZ.positions[4].x), 1, 1e-5f);

    // Flatten squashes the section across the binormal.
    const auto& flat = meshOf(Geo::tube({{0, 0, 0}, {1, 0, 0}}, {1, 1}, 4, 0.5f));
    EXPECT_NEAR(glm::length(flat.positions[4 + 1]), 0.5f, 1e-5f);
}

TEST(Geo, DegenerateInputGivesASpeck)
{
    EXPECT_TRUE(isSpeck(Geo::tube({{0, 0, 0}}, {1})));
    EXPECT_TRUE(isSpeck(Geo::tube({{0, 0, 0}, {1, 0, 0}}, {1})));
    EXPECT_TRUE(isSpeck(Geo::grid({}, up, false)));
    EXPECT_TRUE(isSpeck(Geo::grid({{{0, 0, 0}, {1, 0, 0}}}, up, false)));
    EXPECT_TRUE(isSpeck(Geo::grid({{{0, 0, 0}}, {{0, 1, 0}}}, up, false)));
    // Rows of another length than the first do not read past their end.
    const auto g = Geo::grid({{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 0}}}, up, false);
    EXPECT_EQ(g->mesh()->positions.size(), 6u);
}

TEST(Geo, GridNormalsFollowTheHint)
{
    // A flat square whose triangles face -z; a hint of +z flips every normal.
    const std::vector<std::vector<glm::vec3>> rows{{{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {1, 1, 0}}};
    const auto& towardHint = meshOf(Geo::grid(rows, [](int, int, const glm::vec3&) { return glm::vec3(0, 0, 1); }, false));
    const auto& away = meshOf(Geo::grid(rows, [](int, int, const glm::vec3&) { return glm::vec3(0, 0, -1); }, false));
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(towardHint.normals[k].z, 1, 1e-6f);
        EXPECT_NEAR(away.normals[k].z, -1, 1e-6f);
    }
    // All points in one spot: no area, so the hint is the normal; a zero hint gives (0, 1, 0).
    const std::vector<std::vector<glm::vec3>> spot{{{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}};
    const auto& hinted = meshOf(Geo::grid(spot, [](int, int, const glm::vec3&) { return glm::vec3(2, 0, 0); }, false));
    EXPECT_EQ(hinted.normals[0], glm::vec3(1, 0, 0));
    const auto& none = meshOf(Geo::grid(spot, [](int, int, const glm::vec3&) { return glm::vec3(0); }, false));
    EXPECT_EQ(none.normals[3], glm::vec3(0, 1, 0));
    // Texture coordinates run 0..1 over columns and rows.
    EXPECT_EQ(towardHint.uvs[3], glm::vec2(1, 1));
    EXPECT_EQ(towardHint.uvs[1], glm::vec2(1, 0));
}

TEST(Geo, CurveSampling)
{
    auto f = [](float t) { return glm::vec3(t, 2 * t, 0); };
    EXPECT_TRUE(Geo::curve(0, f).empty());
    EXPECT_EQ(Geo::curve(2, f), (std::vector<glm::vec3>{f(0), f(1)}));
    const auto five = Geo::curve(5, f);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[2], f(0.5f));
    EXPECT_EQ(Geo::curve(1, f).size(), 1u);
}

TEST(Geo, OutlineHelpers)
{
    QPainterPath p;
    p.moveTo(1, 0);
    p.lineTo(1, 1);
    const QPainterPath s = Geo::scaled(p, 2, 1, 0);
    EXPECT_EQ(QPointF(s.elementAt(0)), QPointF(3, 0)); // scaled first, then moved
    EXPECT_EQ(QPointF(p.elementAt(0)), QPointF(1, 0));  // the original is untouched

    const QRectF box = Geo::roundRect(2, 1, 0.2).boundingRect();
    EXPECT_NEAR(box.left(), -1, 1e-9);
    EXPECT_NEAR(box.height(), 1, 1e-9);

    const QPainterPath ring = Geo::ring(Geo::roundRect(2, 2, 0.1), Geo::roundRect(1, 1, 0.1));
    EXPECT_FALSE(ring.contains(QPointF(0, 0)));
    EXPECT_TRUE(ring.contains(QPointF(0.8, 0)));

    const QPainterPath line = Geo::stroke(0.2, [](QPainterPath& path) {
        path.moveTo(0, 0);
        path.lineTo(1, 0);
    });
    EXPECT_TRUE(line.contains(QPointF(0.5, 0.05)));
    EXPECT_FALSE(line.contains(QPointF(0.5, 0.2)));
    EXPECT_TRUE(line.contains(QPointF(-0.05, 0))); // round cap
    // A stroke extrudes into a solid.
    EXPECT_GT(Geo::slab(line, 0.05, 0.01)->mesh()->triangleCount(), 10u);
}

TEST(Geo, NoiseImage)
{
    const QColor c = QColor::fromRgbF(0.47f, 0.33f, 0.93f);
    const QImage plain = Geo::noiseImage(c, 0, false);
    ASSERT_EQ(plain.size(), QSize(128, 128));
    const QImage rgba = plain.convertToFormat(QImage::Format_RGBA8888);
    const QRgb expected = qRgba(int(c.redF() * 255), int(c.greenF() * 255), int(c.blueF() * 255), 255);
    bool allSame = true;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            allSame = allSame && rgba.pixel(x, y) == expected;
    EXPECT_TRUE(allSame);

    // With contrast the brightness varies, within the stated spread, always opaque.
    const QImage noisy = Geo::noiseImage(c, 0.12f, true).convertToFormat(QImage::Format_RGBA8888);
    int minRed = 255, maxRed = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const QRgb px = noisy.pixel(x, y);
            ASSERT_EQ(qAlpha(px), 255);
            minRed = std::min(minRed, qRed(px));
            maxRed = std::max(maxRed, qRed(px));
        }
    EXPECT_LT(minRed, maxRed);
    EXPECT_LE(maxRed, int(0.47 * 1.12 * 255) + 1);
    EXPECT_GE(minRed, int(0.47 * 0.88 * 0.9 * 255) - 1);
}
