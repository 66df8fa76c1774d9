/*
 * Checks the scene graph from the bottom up: nodes and their transforms, the draw list built from
 * a tree, the generated meshes, and the materials and actions that hang on them. The tests build
 * small trees or shapes in memory and read back matrices, item order or vertex data, so none of
 * them renders anything. Expected values are worked out by hand or with GLM and compared within
 * small tolerances, while shared meshes and materials are compared as pointers. The tests keep no
 * state between them, so they can run in any order.
 */
#include "scene/DrawList.h"
#include "scene/Geometry.h"
#include "scene/MeshBuilder.h"
#include "scene/Node.h"
#include "scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <cmath>

using namespace scene;

namespace {

void expectMatNear(const glm::mat4& a, const glm::mat4& b, float eps = 1e-5f)
{
    // GLM indexes a matrix by column first, so a[3] is the translation. EXPECT rather than ASSERT
    // lets one run report every entry that differs.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(a[c][r], b[c][r], eps) << "column " << c << " row " << r;
}

// Makes a quad that can end up blended for two separate reasons: the node's opacity, or a material
// that is half transparent by itself.
NodePtr quad(int order, float opacity = 1, bool blendedMaterial = false)
{
    auto g = Geometry::plane(1, 1);
    if (blendedMaterial)
        g->firstMaterial()->transparency = 0.5f;
    auto n = Node::make(g);
    n->renderingOrder = order;
    n->opacity = opacity;
    return n;
}

} // namespace

TEST(SceneNode, ChildrenKeepOrderAndMoveBetweenParents)
{
    auto root = Node::make(QStringLiteral("root"));
    auto a = Node::make(QStringLiteral("a")), b = Node::make(QStringLiteral("b")), c = Node::make(QStringLiteral("c"));
    root->addChild(a);
    root->addChild(c);
    // Index 1 falls between a and c, so b is placed there and c moves up to index 2.
    root->insertChild(b, 1);
    ASSERT_EQ(root->children().size(), 3u);
    EXPECT_EQ(root->children()[1]->name, "b");

    // Adding to another parent takes the node away from the first.
    a->addChild(c);
    EXPECT_EQ(root->children().size(), 2u);
    EXPECT_EQ(c->parent(), a.get());
    // Descendants are counted through the whole subtree: a and b directly under root, and c now
    // under a, still 3.
    EXPECT_EQ(root->descendantCount(), 3);
    EXPECT_EQ(root->childNamed(QStringLiteral("c")), c);

    // A node never becomes its own ancestor.
    c->addChild(root);
    // root is c's grandparent here, so accepting it as a child would close a loop and give any
    // walk down the tree no end. The call has to leave both nodes as they were.
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_TRUE(c->children().empty());

    c->removeFromParent();
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_EQ(root->descendantCount(), 2);
}

TEST(SceneNode, EulerAnglesRotateXThenYThenZ)
{
    auto n = Node::make();
    const glm::vec3 e(0.3f, -0.7f, 1.1f);
    n->setEulerAngles(e);
    // With column vectors the rightmost factor acts first, so a point is turned about z, then y,
    // then x. Seen as turns about the node's own axes, that is x, then y, then z.
    const glm::mat4 expected = glm::rotate(glm::mat4(1), e.x, glm::vec3(1, 0, 0))
        * glm::rotate(glm::mat4(1), e.y, glm::vec3(0, 1, 0)) * glm::rotate(glm::mat4(1), e.z, glm::vec3(0, 0, 1));
    expectMatNear(n->localTransform(), expected);

    // An orientation reads back as the same angles.
    auto m = Node::make();
    // The angles come back unchanged only because the middle one, -0.7, lies within a quarter turn
    // of zero. Beyond that, a different triple describes the same rotation, so keep e.y in that
    // range when changing the numbers.
    m->setOrientation(n->orientation());
    const glm::vec3 back = m->eulerAngles();
    EXPECT_NEAR(back.x, e.x, 1e-4f);
    EXPECT_NEAR(back.y, e.y, 1e-4f);
    EXPECT_NEAR(back.z, e.z, 1e-4f);
}

TEST(SceneNode, WorldTransformComposesTranslateRotateScaleAndPivot)
{
    auto parent = Node::make();
    parent->position = {0, -1.2f, 0};
    parent->scale = {2, 2, 2};
    auto child = Node::make();
    child->position = {0, 1.2f, 0};
    parent->addChild(child);
    const glm::vec4 p = child->worldTransform() * glm::vec4(1, 0, 0, 1);
    EXPECT_NEAR(p.x, 2, 1e-5f);
    EXPECT_NEAR(p.y, 1.2f, 1e-5f); // -1.2 + 2 × 1.2

    // The pivot moves the point the node turns and scales about.
    auto pivoted = Node::make();
    pivoted->pivot = glm::translate(glm::mat4(1), glm::vec3(1, 0, 0));
    pivoted->setEulerAngles({0, 0, float(M_PI / 2)});
    const glm::vec4 q = pivoted->worldTransform() * glm::vec4(1, 0, 0, 1);
    // The point tested is the pivot itself. Its offset is taken off before the turn and not added
    // back, so it lands on the node's position, the origin. Adding it back would give x = 1.
    EXPECT_NEAR(q.x, 0, 1e-5f);
    EXPECT_NEAR(q.y, 0, 1e-5f);

    // A broken quaternion leaves the node unturned.
    pivoted->setOrientation(glm::quat(0, 0, 0, 0));
    EXPECT_NEAR(glm::length(pivoted->orientation()), 1, 1e-6f);
}

TEST(SceneDrawList, SortsByOrderThenOpaqueBeforeBlendedAndMultipliesOpacity)
{
    Scene s;
    auto blendedFirst = quad(0, 1, true);
    blendedFirst->name = QStringLiteral("blended0");
    auto opaque = quad(0);
    opaque->name = QStringLiteral("opaque0");
    auto early = quad(-10);
    early->name = QStringLiteral("early");
    auto group = Node::make(QStringLiteral("group"));
    group->opacity = 0.5f;
    auto fading = quad(5);
    fading->name = QStringLiteral("fading");
    fading->opacity = 0.5f;
    group->addChild(fading);
    auto hiddenParent = Node::make();
    hiddenParent->hidden = true;
    hiddenParent->addChild(quad(1));
    // An opacity of 0 must yield no item at all, just as the hidden parent must take its visible
    // child out of the list.
    auto gone = quad(2, 0.0f);
    for (auto n : {blendedFirst, opaque, early, group, hiddenParent, gone})
        s.root()->addChild(n);
    // Added last on purpose: it must still come before blended0, which shares its order, and after
    // opaque0, since equal items keep the order of the tree.
    auto second = quad(0);
    second->name = QStringLiteral("opaque0b");
    s.root()->addChild(second);

    const DrawList list = DrawList::build(s, 1);
    QStringList names;
    for (const auto& item : list.items)
        names << item.node->name;
    // Order -10 comes first, then the three items of order 0 with the blended one last, then order
    // 5. The group has no geometry and so gives no item.
    EXPECT_EQ(names, (QStringList{"early", "opaque0", "opaque0b", "blended0", "fading"}));
    // An opaque material under a fading parent draws blended at the product.
    EXPECT_FLOAT_EQ(list.items.back().opacity, 0.25f);
    EXPECT_TRUE(list.items.back().blended);
    EXPECT_FALSE(list.items[1].blended);
}

TEST(SceneDrawList, OrthographicCameraSpansTwiceItsScaleOnTheShorterSide)
{
    Scene s;
    auto cam = Node::make();
    cam->camera = std::make_shared<Camera>();
    cam->camera->orthographicScale = 2.1f;
    cam->position = {0, 0.47f, 10};
    s.root()->addChild(cam);
    const DrawList list = DrawList::build(s, 1);
    // The camera sits at y = 0.47, so a point 2.1 above it must land on the upper edge of the
    // view, which is 1 in clip space after the divide by w.
    const glm::vec4 top = list.projection * list.view * glm::vec4(0, 0.47f + 2.1f, 0, 1);
    EXPECT_NEAR(top.y / top.w, 1, 1e-5f);
    const DrawList wide = DrawList::build(s, 2);
    // At an aspect of 2 the height still spans 2.1 each way, so the width spans 2 × 2.1 = 4.2.
    const glm::vec4 right = wide.projection * wide.view * glm::vec4(4.2f, 0.47f, 0, 1);
    EXPECT_NEAR(right.x / right.w, 1, 1e-5f);
}

TEST(SceneGeometry, CopySharesVerticesAndOwnsItsMaterialList)
{
    auto g = Geometry::sphere(1, 16);
    auto red = Material::make();
    g->setMaterials({red});
    auto c = g->copy();
    EXPECT_EQ(c->mesh(), g->mesh());
    EXPECT_EQ(c->firstMaterial(), red);
    // Replaces the list of the copy only. Were the list shared, g would lose its red material
    // here.
    c->setMaterials({Material::make()});
    EXPECT_EQ(g->firstMaterial(), red);
    EXPECT_EQ(*c->sphereRadius(), 1.0f);
    EXPECT_FALSE(Geometry::box(1, 1, 1)->sphereRadius().has_value());
}

// Every primitive: unit normals that agree with the triangles' winding
// (counter-clockwise from outside), and points within the stated size.
TEST(SceneGeometry, PrimitivesAreClosedOutwardAndSized)
{
    QPainterPath square;
    square.addRect(-0.5, -0.5, 1, 1);
    struct Case {
        const char* name;
        GeometryPtr g;
        glm::vec3 half;
        bool convex;
    };
    // The third column is half the extent along each axis. The torus reaches 1 + 0.1 = 1.1 in x
    // and z but only 0.1 in y, and the cone's height of 2.75 gives 1.375.
    const Case cases[] = {
        {"sphere", Geometry::sphere(0.5f, 64), {0.5f, 0.5f, 0.5f}, true},
        {"capsule", Geometry::capsule(0.13f, 0.5f), {0.13f, 0.25f, 0.13f}, true},
        {"cone", Geometry::cone(0.2f, 1.55f, 2.75f), {1.55f, 1.375f, 1.55f}, true},
        {"cylinder", Geometry::cylinder(0.3f, 1), {0.3f, 0.5f, 0.3f}, true},
        {"torus", Geometry::torus(1, 0.1f), {1.1f, 0.1f, 1.1f}, false},
        {"plane", Geometry::plane(2.7f, 0.6f), {1.35f, 0.3f, 0}, false},
        {"box", Geometry::box(1, 2, 3, 0.2f), {0.5f, 1, 1.5f}, true},
        {"sharp box", Geometry::box(1, 2, 3), {0.5f, 1, 1.5f}, true},
        {"slab", Geometry::shape(square, 0.2f, 0.05f), {0.5f, 0.5f, 0.1f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.g->mesh();
        ASSERT_GT(m.triangleCount(), 0u);
        // Must stop the test on a mismatch, because the loops below index normals with the
        // positions' indices.
        ASSERT_EQ(m.normals.size(), m.positions.size());
        for (std::size_t i = 0; i < m.positions.size(); ++i) {
            EXPECT_NEAR(glm::length(m.normals[i]), 1, 1e-4f);
            for (int k = 0; k < 3; ++k)
                EXPECT_LE(std::abs(m.positions[i][k]), c.half[k] + 1e-4f);
            if (c.convex) {
                // Holds for a convex body around the origin, where outward normals never lean back
                // towards the centre. On the torus's inner side, at (0.9, 0, 0), the normal is
                // (-1, 0, 0) and the product -0.9, hence the flag.
                EXPECT_GE(glm::dot(m.normals[i], m.positions[i]), -1e-4f) << "inward normal at " << i;
            }
        }
        int against = 0;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const auto a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], d = m.positions[m.indices[t + 2]];
            const glm::vec3 face = glm::cross(b - a, d - a);
            // The sum stands in for the mean normal, as only the sign of its product with the face
            // matters. Triangles with almost no area are passed over below, since their cross
            // product gives no usable direction.
            const glm::vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            if (glm::length(face) > 1e-9f && glm::dot(face, n) < 0)
                ++against;
        }
        EXPECT_EQ(against, 0);
    }
}

TEST(SceneGeometry, ExtrudedRingHasItsHoleAndACurvedOutlineIsFine)
{
    QPainterPath outer, inner;
    outer.addEllipse(QPointF(0, 0), 1, 1);
    inner.addEllipse(QPointF(0, 0), 0.5, 0.5);
    QPainterPath ring = outer;
    // Under the odd-even rule a point inside both outlines is crossed twice and so counts as
    // outside, which makes the hole.
    ring.addPath(inner.toReversed());
    ring.setFillRule(Qt::OddEvenFill);
    auto g = Geometry::shape(ring, 0.1f, 0, QPainterPath(), 0.002f);
    const Mesh& m = *g->mesh();
    // Front cap area: the ring, not the disc (within the flattening error).
    double area = 0;
    // The extrusion is 0.1 deep and centred, so its front cap lies at z = 0.05. Triangles there
    // that face +z are summed to about 2.36; a filled disc would give 3.14.
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const auto a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        if (m.normals[m.indices[t]].z > 0.99f && std::abs(a.z - 0.05f) < 1e-6f && std::abs(b.z - 0.05f) < 1e-6f)
            area += 0.5 * glm::length(glm::cross(b - a, c - a));
    }
    EXPECT_NEAR(area, M_PI * (1 - 0.25), 0.02);
    // No point of the front cap lies inside the hole.
    for (const auto& p : m.positions)
        EXPECT_GE(std::hypot(p.x, p.y), 0.5 - 1e-3);
}

TEST(SceneGeometry, FlatteningFollowsTheFlatness)
{
    QPainterPath p;
    p.moveTo(-0.2, 0.02);
    p.cubicTo(-0.13, -0.25, 0.13, -0.25, 0.2, 0.02);
    p.closeSubpath();
    // The second argument is how far the straight pieces may stray from the curve, so a larger
    // value needs fewer points.
    const auto coarse = MeshBuilder::polygons(p, 0.05);
    const auto fine = MeshBuilder::polygons(p, 0.001);
    ASSERT_EQ(coarse.size(), 1u);
    ASSERT_EQ(fine.size(), 1u);
    EXPECT_LT(coarse[0].size(), fine[0].size());
    EXPECT_GE(fine[0].size(), 8u);
}

TEST(SceneGeometry, CustomMeshDropsTrianglesThatPointPastTheEnd)
{
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Only 3 positions exist, so index 7 is out of range and the whole second triangle has to go,
    // while the first stays.
    m.indices = {0, 1, 2, 0, 1, 7};
    auto g = Geometry::custom(m);
    EXPECT_EQ(g->mesh()->triangleCount(), 1u);
    // The mesh came without normals, so one is made for each position.
    EXPECT_EQ(g->mesh()->normals.size(), 3u);
}

TEST(SceneGeometry, TextIsExtrudedWhenAFontIsThere)
{
    QFont font;
    font.setPointSizeF(0.5);
    QPainterPath probe;
    probe.addText(0, 0, font, QStringLiteral("Hi"));
    if (probe.isEmpty())
        GTEST_SKIP() << "no font on this machine";
    auto g = Geometry::text(QStringLiteral("Hi"), font, 0.1f);
    EXPECT_EQ(g->kind(), GeometryKind::Text);
    EXPECT_GT(g->mesh()->triangleCount(), 20u);
    float top = -1;
    for (const auto& p : g->mesh()->positions)
        top = std::max(top, p.y);
    // Painter paths have y growing downward, so without a flip the letters would hang below the
    // base line and top would stay near 0.
    EXPECT_GT(top, 0.1f); // letters stand up from the base line, y up
    EXPECT_LT(top, 0.6f);
}

TEST(SceneMaterial, BlendingFollowsWhatTheMaterialShows)
{
    auto m = Material::make();
    EXPECT_FALSE(m->needsBlending());
    QImage opaque(4, 4, QImage::Format_RGBA8888_Premultiplied);
    opaque.fill(Qt::red);
    m->setDiffuse(opaque);
    // The image format has an alpha channel, yet no pixel uses it: the answer depends on the
    // pixels, and below a single clear one changes it.
    EXPECT_FALSE(m->needsBlending());
    QImage holes = opaque;
    holes.setPixelColor(1, 1, Qt::transparent);
    m->setDiffuse(holes);
    EXPECT_TRUE(m->needsBlending());
    m->setDiffuse(QColor(255, 0, 0, 128));
    EXPECT_TRUE(m->needsBlending());
    // Back to an opaque colour, so that the blend mode alone accounts for the last result.
    m->setDiffuse(Qt::blue);
    m->blendMode = BlendMode::Add;
    EXPECT_TRUE(m->needsBlending());
}

namespace {
struct Grow : Action {
    int steps = 0;
    bool step(Node& n, double dt) override
    {
        n.scale *= 2.0f;
        // Returning true asks for another step, so the action ends with its second one.
        return ++steps < 2;
    }
};
} // namespace

TEST(SceneNode, ActionsRunUntilTheyFinish)
{
    auto root = Node::make();
    auto child = Node::make();
    root->addChild(child);
    child->runAction(std::make_shared<Grow>());
    EXPECT_TRUE(root->subtreeHasActions());
    for (int i = 0; i < 4; ++i)
        root->advanceActions(0.016);
    // Two doublings give 1 → 2 → 4. The two further advances must not touch the node; a third step
    // would make it 8.
    EXPECT_FLOAT_EQ(child->scale.x, 4.0f);
    EXPECT_FALSE(child->hasActions());
    EXPECT_FALSE(root->subtreeHasActions());
}

TEST(SceneGeometry, CoarserLevelsAreSharedByCopiesAndKeepTheSize)
{
    auto g = Geometry::sphere(0.5f, 64);
    auto shell = g->copy();
    EXPECT_EQ(g->detailSegments(), 64);
    const MeshPtr coarse = g->meshAtDivisor(4);
    // Triangles fall with the square of the divisor, so about a sixteenth is expected and an
    // eighth leaves room.
    EXPECT_LT(coarse->triangleCount(), g->mesh()->triangleCount() / 8);
    // The same pointer, although the copy was made before this level was first asked for: copies
    // share the levels as well as the full mesh.
    EXPECT_EQ(shell->meshAtDivisor(4), coarse);
    EXPECT_EQ(g->meshAtDivisor(1), g->mesh());
    EXPECT_NEAR(g->boundingRadius(), 0.5f, 1e-5f);
    // Coarser vertices still lie on the sphere itself; only the flat faces between them cut inside
    // it.
    for (const auto& p : coarse->positions)
        EXPECT_NEAR(glm::length(p), 0.5f, 1e-5f);
    // Never below a floor that keeps it round.
    EXPECT_GE(Geometry::sphere(1, 16)->meshAtDivisor(8)->triangleCount(), 8u * 4u * 2u - 16u);
    // Shapes have one level.
    QPainterPath square;
    square.addRect(0, 0, 1, 1);
    auto slab = Geometry::shape(square, 0.1f);
    // Zero segments means there is nothing to coarsen, so any divisor returns the full mesh.
    EXPECT_EQ(slab->detailSegments(), 0);
    EXPECT_EQ(slab->meshAtDivisor(8), slab->mesh());
}
