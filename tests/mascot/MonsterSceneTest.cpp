/*
 * Checks the monster's scene graph, materials and pose without drawing a frame. A MonsterScene is
 * built, its nodes and materials are read, and the results are compared with literal numbers; only
 * the test of the static furMaterials() needs no scene. Edits to state(), count or an eye's
 * geometry show in the nodes after applyPose(), so the pose tests call it between the edit and the
 * checks. applySkin() changes colours and hop state by itself.
 */
#include "mascot/MonsterScene.h"

#include <gtest/gtest.h>

#include <cmath>

using scene::Node;

namespace {

// The rendering order of every fur shell on the part, in layer order.
std::vector<int> shellOrders(const scene::NodePtr& n)
{
    std::vector<int> out;
    // Reads the node's own fur only, not its children's. Shell i draws at order + i, so base order
    // 20 with 8 shells gives 20 to 27. A part without fur gives an empty list, which equals none
    // of the runs expected below.
    for (const scene::Fur& fur : n->fur)
        for (int i = 0; i < fur.count(); ++i)
            out.push_back(fur.order + i);
    return out;
}

// Builds the expected value for shellOrders(): run(40, 6) is 40 to 45. Comparing whole vectors
// checks the first order and the number of shells at once.
std::vector<int> run(int from, int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(from + i);
    return out;
}

// Finds descendants at any depth by exact name, parents before their children; the root itself is
// not tested. A match does not stop the descent. A loop over an empty result checks nothing, so
// the size checks on fingers and toes matter as much as their loops.
std::vector<scene::NodePtr> named(const scene::NodePtr& root, const QString& name)
{
    std::vector<scene::NodePtr> out;
    // The lambda calls itself, so it needs a declared type and captures its own name by reference.
    std::function<void(const scene::NodePtr&)> walk = [&](const scene::NodePtr& n) {
        for (const auto& c : n->children()) {
            if (c->name == name)
                out.push_back(c);
            walk(c);
        }
    };
    walk(root);
    return out;
}

// Channels are fractions from 0 to 1 and alpha is not compared. The tolerance is finer than one
// 8-bit step (1/255, about 0.004), so a colour rounded to 8 bits can already fail.
void expectColourNear(const QColor& got, double r, double g, double b)
{
    EXPECT_NEAR(got.redF(), r, 1e-3);
    EXPECT_NEAR(got.greenF(), g, 1e-3);
    EXPECT_NEAR(got.blueF(), b, 1e-3);
}

} // namespace

TEST(MonsterScene, TreeHasEveryPartWithItsFurShells)
{
    MonsterScene m;
    const auto& N = m.nodes();
    // parent() is compared as a raw pointer, hence get(). The shadow hangs from the root beside
    // the rig, outside the node that applyPose() widens.
    EXPECT_EQ(N.rig->parent(), m.scene().root().get());
    EXPECT_EQ(N.parts->parent(), N.rig.get());
    EXPECT_EQ(N.extras->parent(), N.parts.get());
    EXPECT_EQ(N.shadowNode->parent(), m.scene().root().get());
    EXPECT_EQ(N.shadowNode->renderingOrder, -10);

    // Every node under parts; the fur shells belong to their parts.
    EXPECT_EQ(N.parts->descendantCount(), 49);

    // Torso shells take orders 0 to 11 and belly shells 20 to 27. Limb bands overlap on purpose of
    // their offsets: arm 40 to 45, hand 41 to 46, finger 42 to 47.
    EXPECT_EQ(shellOrders(N.bodyNode), run(0, 12));
    EXPECT_EQ(shellOrders(N.hipsNode), run(0, 12));
    EXPECT_EQ(shellOrders(N.bellyNode), run(20, 8));
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(shellOrders(N.armLimbs[side]), run(40, 6));
        EXPECT_EQ(shellOrders(N.feet[side]->childNamed(QStringLiteral("foot"), false)), run(40, 12));
    }
    for (const auto& hand : named(N.parts, QStringLiteral("hand")))
        EXPECT_EQ(shellOrders(hand), run(41, 6));
    for (const auto& finger : named(N.parts, QStringLiteral("finger")))
        EXPECT_EQ(shellOrders(finger), run(42, 6));
    for (const auto& toe : named(N.parts, QStringLiteral("toe")))
        EXPECT_EQ(shellOrders(toe), run(41, 6));
    EXPECT_EQ(named(N.parts, QStringLiteral("finger")).size(), 6u);
    EXPECT_EQ(named(N.parts, QStringLiteral("toe")).size(), 6u);

    EXPECT_EQ(N.arms.size(), 2u);
    EXPECT_EQ(N.armBase, (std::vector<double>{0.62, 0.78}));
    EXPECT_EQ(N.armExtras.size(), 2u);
    EXPECT_EQ(N.footExtras.size(), 2u);
    EXPECT_EQ(N.tuftNodes.size(), 4u);
    // The vector holds doubles and is compared exactly, so the f suffixes count: -0.12f widened to
    // double differs from -0.12. The arm values above are plain doubles for the same reason.
    EXPECT_EQ(N.tuftBase, (std::vector<double>{0.75f, -0.12f, -0.5f, -0.95f}));
    // Must stop the test on failure, because the next lines index both eyes.
    ASSERT_EQ(N.eyes.size(), 2u);
    EXPECT_FLOAT_EQ(*N.eyes[0]->geometry->sphereRadius(), 0.3f);
    EXPECT_FLOAT_EQ(*N.eyes[1]->geometry->sphereRadius(), 0.245f);
    EXPECT_LT(N.eyes[0]->position.x, 0); // index 0 on the left of the screen
    for (const auto& brow : N.brows) {
        EXPECT_TRUE(brow->hidden);
        EXPECT_EQ(brow->renderingOrder, 70);
    }
    EXPECT_NEAR(N.browY[0], 0.52 + 0.3 + 0.05, 1e-6);
}

TEST(MonsterScene, ThinFurIsTheOddBodyShellsShared)
{
    MonsterScene m;
    ASSERT_EQ(m.violetFur().size(), 12u);
    ASSERT_EQ(m.lavenderFur().size(), 8u);
    const auto thin = m.thinFur();
    ASSERT_EQ(thin.size(), 6u);
    // Compares pointers, so thin[0] to thin[5] must be the very objects at violet indices 1, 3, 5,
    // 7, 9 and 11.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(thin[i], m.violetFur()[2 * i + 1]);
    // The limbs wear those very materials.
    const auto& limb = m.nodes().armLimbs[0];
    ASSERT_EQ(limb->fur.size(), 1u);
    EXPECT_EQ(limb->fur.front().layers, thin);
    // The top shell grows by the fur's length and droops by a quarter of it.
    const scene::Fur& body = m.nodes().bodyNode->fur.front();
    // Both scales fit 1 + 0.14 × (i + 1) / 12: shell 11 gets the full 0.14, shell 5 half of it,
    // 0.07.
    EXPECT_FLOAT_EQ(body.scaleOf(11), 1.14f);
    EXPECT_FLOAT_EQ(body.droopOf(11), -0.25f * 0.14f);
    EXPECT_FLOAT_EQ(body.scaleOf(5), 1.07f);
    const auto fur = m.violetFur().front();
    // A shell that wrote depth could hide another shell drawn after it.
    EXPECT_FALSE(fur->writesToDepthBuffer);
    EXPECT_TRUE(fur->wrapRepeat);
    EXPECT_EQ(fur->lightingModel, scene::LightingModel::Lambert);
}

TEST(MonsterScene, FurLayersKeepFewerBrighterStrandsHigherUp)
{
    const auto layers = MonsterScene::furMaterials(QColor::fromRgbF(0.5f, 0.5f, 0.5f), 4);
    ASSERT_EQ(layers.size(), 4u);
    // One more than the pixels in a layer, so even a fully opaque first layer passes; each later
    // layer must then have strictly fewer strands.
    int previous = 128 * 128 + 1;
    for (const auto& layer : layers) {
        const QImage img = layer->diffuseImage().convertToFormat(QImage::Format_RGBA8888);
        int strands = 0;
        // Only pixels with alpha exactly 255 count as strands.
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                strands += qAlpha(img.pixel(x, y)) == 255 ? 1 : 0;
        EXPECT_LT(strands, previous);
        previous = strands;
    }
    EXPECT_TRUE(MonsterScene::furMaterials(Qt::red, 0).empty());
}

TEST(MonsterScene, BaseColoursAreBlendsOfTheSkin)
{
    MonsterScene m;
    // Violet 45 % toward black; lavender 30 % toward violet.
    expectColourNear(m.bodyBaseColor(), 0.47 * 0.55, 0.33 * 0.55, 0.93 * 0.55);
    // Red, for example, is 0.532 + 0.141 = 0.673.
    expectColourNear(m.bellyBaseColor(), 0.76 * 0.7 + 0.47 * 0.3, 0.68 * 0.7 + 0.33 * 0.3, 1.0 * 0.7 + 0.93 * 0.3);
    EXPECT_EQ(m.bodyBase().size(), 26u);
    EXPECT_EQ(m.bellyBase().size(), 1u);
    EXPECT_TRUE(m.extraMats().empty());
}

TEST(MonsterScene, ApplySkinRecoloursInPlaceAndHops)
{
    MonsterScene m;
    // These are copies of the pointer lists from before the change, so a replaced material would
    // show up in the comparisons below.
    const auto fur = m.violetFur();
    const auto bodyBase = m.bodyBase();
    // cacheKey() identifies the image's data, so a new texture is noticed without comparing
    // pixels.
    const qint64 oldTexture = fur[0]->diffuseImage().cacheKey();
    const int nodes = m.nodes().parts->descendantCount();

    m.applySkin(QColor::fromRgbF(0.2f, 0.8f, 0.4f), QColor::fromRgbF(1, 1, 1));
    EXPECT_EQ(m.violetFur(), fur); // the same material objects
    EXPECT_EQ(m.bodyBase(), bodyBase);
    EXPECT_NE(fur[0]->diffuseImage().cacheKey(), oldTexture);
    EXPECT_EQ(m.nodes().parts->descendantCount(), nodes);
    // Body: 0.55 × (0.2, 0.8, 0.4). Belly: 0.7 of white plus 0.3 of the body colour, so red is 0.7
    // + 0.06 = 0.76.
    for (const auto& mat : m.bodyBase())
        expectColourNear(mat->diffuseColor(), 0.11, 0.44, 0.22);
    expectColourNear(m.bellyBase().front()->diffuseColor(), 0.76, 0.94, 0.82);
    EXPECT_EQ(m.state().hopsLeft, 2);
    EXPECT_DOUBLE_EQ(m.state().hopTime, -0.1);
    EXPECT_DOUBLE_EQ(m.state().squishS.x, 0.6);

    // The same colours again: new noise, another hop.
    const qint64 second = fur[0]->diffuseImage().cacheKey();
    // Clears the first hop, so the two hops seen below can come only from the second call.
    m.state() = MonsterState();
    m.applySkin(m.bodyColor(), m.bellyColor());
    EXPECT_NE(fur[0]->diffuseImage().cacheKey(), second);
    EXPECT_EQ(m.state().hopsLeft, 2);

    // An unknown colour keeps the current one.
    const QColor before = m.bodyColor();
    // Both arguments are invalid QColors, one from an unknown name and one default-constructed.
    m.applySkin(QColor(QStringLiteral("not-a-colour")), QColor());
    EXPECT_EQ(m.bodyColor(), before);
    expectColourNear(m.bodyBase().front()->diffuseColor(), 0.11, 0.44, 0.22);
}

TEST(MonsterScene, CountWidensUpToFifteenPercentNeverTaller)
{
    MonsterScene m;
    m.state().phase = 1.0; // some breathing, so y is not trivially 1
    struct Case {
        int count;
        float widen;
    };
    // Negative means no height recorded yet: the first case stores its height and the others must
    // match it.
    float y = -1;
    // Each item adds 1 %, with the count held between 0 and 15: 10 gives 1.1, 100 gives 1.15 and
    // -5 gives 1.0.
    for (const Case& c : {Case{0, 1.0f}, Case{10, 1.1f}, Case{15, 1.15f}, Case{100, 1.15f}, Case{-5, 1.0f}}) {
        SCOPED_TRACE(c.count);
        m.count = c.count;
        m.applyPose();
        EXPECT_NEAR(m.nodes().rig->scale.x, c.widen, 1e-6f);
        EXPECT_NEAR(m.nodes().rig->scale.z, c.widen, 1e-6f);
        if (y < 0)
            y = m.nodes().rig->scale.y;
        EXPECT_FLOAT_EQ(m.nodes().rig->scale.y, y);
    }
}

TEST(MonsterScene, FreshMonsterSmilesWithMouthClosed)
{
    MonsterScene m;
    const auto& N = m.nodes();
    // No applyPose() comes first: the constructor must already leave the nodes in the resting
    // pose.
    EXPECT_FALSE(N.smileNode->hidden);
    EXPECT_TRUE(N.mouthNode->hidden);
    EXPECT_TRUE(N.tongueNode->hidden);
    for (const auto& brow : N.brows)
        EXPECT_TRUE(brow->hidden);

    // Open mouth: the smile goes, mouth and tongue show.
    m.state().mouthS.x = 1;
    m.applyPose();
    EXPECT_TRUE(N.smileNode->hidden);
    EXPECT_FALSE(N.mouthNode->hidden);
    EXPECT_FALSE(N.tongueNode->hidden);
    EXPECT_NEAR(N.mouthNode->scale.x, 0.28f, 1e-6f);
}

TEST(MonsterScene, EyeThatIsNoSphereIsPosedAsRadius027)
{
    MonsterScene m;
    // Only eye 0 loses its sphere; eye 1 keeps radius 0.245 as the control.
    m.nodes().eyes[0]->geometry = scene::Geometry::box(0.5f, 0.5f, 0.5f);
    m.state().lookX.x = 1;
    m.applyPose();
    // 0.7 × 0.27 = 0.189. The old radius of 0.3 would give 0.21, so a remembered value would fail.
    EXPECT_NEAR(m.nodes().pupils[0]->position.z, 0.7f * 0.27f, 1e-6f);
    EXPECT_NEAR(m.nodes().pupils[0]->position.x, 0.38f * 0.27f, 1e-6f);
    EXPECT_NEAR(m.nodes().pupils[1]->position.z, 0.7f * 0.245f, 1e-6f);
}
