/*
 * Checks node actions and the particle emitter by stepping time by hand, with no clock or
 * renderer. A test builds an action, gives it to a node with runAction, then calls advanceActions
 * on that node or on its root, which passes the time down the tree. Values are read between steps,
 * partway and after the end. Step sizes matter: some tests use one large step to cross several
 * actions, others many small frames.
 */
#include "scene/Actions.h"
#include "scene/Geometry.h"
#include "scene/Node.h"
#include "scene/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

using scene::Actions;
using scene::Node;

namespace {

// Steps the node's actions in frames of `dt` for `seconds`.
void run(Node& node, double seconds, double dt = 1.0 / 60)
{
    // The small margin absorbs rounding in the summed t: 0.5 s at 1/60 must give 30 frames, and a
    // sum just below 0.5 would add one more.
    for (double t = 0; t < seconds - 1e-9; t += dt)
        node.advanceActions(dt);
}

} // namespace

TEST(Actions, SequencesCarryLeftOverTimeAndGroupsEndWithTheLongest)
{
    auto node = Node::make();
    int ran = 0;
    auto seq = Actions::sequence({Actions::moveTo({1, 0, 0}, 0.5), Actions::run([&] { ++ran; }),
                                  Actions::group({Actions::moveBy({0, 2, 0}, 0.25), Actions::fadeOut(1.0)})});
    // 0.5 for the move, 0 for the block, and 1.0 for the group, whose longest member is the fade.
    EXPECT_DOUBLE_EQ(Actions::duration(seq), 1.5);
    node->runAction(seq);
    // One step of 0.75 s: the move ends, the block runs, the group is 0.25 s in.
    node->advanceActions(0.75);
    EXPECT_FLOAT_EQ(node->position.x, 1);
    EXPECT_EQ(ran, 1);
    EXPECT_NEAR(node->position.y, 2, 1e-5);
    // Of the 0.75 s, the move uses 0.5 and the block none. The remaining 0.25 finishes moveBy and
    // takes the fade a quarter of the way.
    EXPECT_NEAR(node->opacity, 0.75, 1e-5);
    EXPECT_TRUE(node->hasActions());
    node->advanceActions(0.75);
    EXPECT_FLOAT_EQ(node->opacity, 0);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(node->hasActions());
}

TEST(Actions, StartFromTheValuesWhenTheyBegin)
{
    auto node = Node::make();
    node->runAction(Actions::sequence({Actions::wait(0.2), Actions::scaleTo(2, 0.4)}));
    node->advanceActions(0.1);
    node->scale = glm::vec3(0.5f); // changed before the scale begins
    node->advanceActions(0.3);     // 0.2 s into the scale: halfway
    // Halfway from 0.5 to 2 is 1.25. A start value of 1 taken at runAction would give 1.5.
    EXPECT_NEAR(node->scale.x, 1.25, 1e-5);
    run(*node, 0.3);
    EXPECT_FLOAT_EQ(node->scale.y, 2);
}

TEST(Actions, TimingCurvesBendTimeButEndInPlace)
{
    auto linear = Node::make(), easeIn = Node::make(), easeOut = Node::make();
    linear->runAction(Actions::moveTo({1, 0, 0}, 1));
    easeIn->runAction(Actions::timed(Actions::moveTo({1, 0, 0}, 1), scene::Timing::EaseIn));
    easeOut->runAction(Actions::timed(Actions::group({Actions::moveTo({1, 0, 0}, 1), Actions::fadeOut(0.5)}),
                                      scene::Timing::EaseOut));
    for (auto& n : {linear, easeIn, easeOut})
        run(*n, 0.5);
    EXPECT_NEAR(linear->position.x, 0.5, 1e-4);
    EXPECT_LT(easeIn->position.x, 0.4);
    EXPECT_GT(easeOut->position.x, 0.6);
    // Brings the total to 1.1 s, past the 1 s duration, so an overshoot would show.
    for (auto& n : {linear, easeIn, easeOut})
        run(*n, 0.6);
    for (auto& n : {linear, easeIn, easeOut}) {
        EXPECT_FLOAT_EQ(n->position.x, 1);
        EXPECT_FALSE(n->hasActions());
    }
}

TEST(Actions, RotateTakesTheShortestArc)
{
    auto node = Node::make();
    node->setEulerAngles({0, 0, 3.0f});
    node->runAction(Actions::rotateTo({0, 0, -3.0f}, 1));
    run(*node, 0.5);
    // Through π (0.28 rad away), not through 0 (3 rad away).
    const float angle = glm::angle(node->orientation());
    // Halfway is a half turn, where a quaternion and its negative give the same angle, so the sign
    // the blend ends up with doesn't matter.
    EXPECT_NEAR(angle, float(M_PI), 0.05);
    run(*node, 0.6);
    EXPECT_NEAR(node->eulerAngles().z, -3.0f, 1e-4);
}

TEST(Actions, CustomSeesElapsedTimeAndRemoveLeavesTheTree)
{
    auto root = Node::make(), child = Node::make();
    root->addChild(child);
    std::vector<double> seen;
    child->runAction(Actions::sequence({Actions::custom(1.0, [&](Node&, double t) { seen.push_back(t); }),
                                        Actions::removeFromParent()}));
    run(*root, 0.5, 0.25);
    // Two frames of 0.25 s make two calls, with 0.25 and 0.5. The assert guards the index below.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[1], 0.5);
    EXPECT_EQ(root->children().size(), 1u);
    run(*root, 0.5, 0.25);
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);
    // Removal takes no time, so it happens in the same frame that brings the custom action to 1.0.
    EXPECT_TRUE(root->children().empty());
}

TEST(ParticleEmitter, OneBurstOfParticlesThatRisesAndGoesAway)
{
    auto root = Node::make();
    auto source = Node::make(scene::Geometry::cone(0.2f, 1.55f, 2.75f, 48));
    source->position = {0, 5, 0};
    // The source needs its parent before attach, because the particle node is added beside it,
    // under the same parent.
    root->addChild(source);
    scene::ParticleEmitter::Config config;
    config.birthRate = 400;
    config.emissionDuration = 0.5;
    config.lifeSpan = 0.9;
    config.lifeSpanVariation = 0.4;
    config.size = 0.045;
    config.velocity = 0.1;
    config.spreadingAngle = 180;
    config.acceleration = {0, 0.6f, 0};
    config.shape = source->geometry;
    auto particles = scene::ParticleEmitter::attach(source, config);
    ASSERT_TRUE(particles);
    EXPECT_EQ(particles->parent(), root.get());
    run(*root, 0.5);
    ASSERT_TRUE(particles->geometry);
    // 400 a second for half a second, four corners each; none has died yet.
    EXPECT_NEAR(double(particles->geometry->mesh()->vertexCount()) / 4, 200, 8);
    // Born on the cone (around y = 5), in the scene's space.
    const auto& positions = particles->geometry->mesh()->positions;
    // Steps of 40 corners look at every tenth particle. Speed and acceleration add only about
    // 0.125 in half a second, so positions left in the source's own space would lie near 0 and
    // fail.
    for (std::size_t i = 0; i < positions.size(); i += 40)
        EXPECT_NEAR(positions[i].y, 5, 2.0);
    // Reaches 1.9 s in all. Even a particle born at 0.5 that lives the full 0.9 + 0.4 is gone by
    // 1.8.
    run(*root, 1.4);
    EXPECT_TRUE(root->children().size() == 1u) << "the particle node removes itself";
    EXPECT_FALSE(scene::ParticleEmitter::attach(Node::make(), config)) << "needs a tree to live in";
}
