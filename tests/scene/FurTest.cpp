#include "scene/DrawList.h"
#include "scene/FurTextures.h"
#include "scene/RenderBudget.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

using namespace scene;

namespace {

// A layer of one colour and coverage: a 4 × 4 picture whose left `covered`
// columns hold the colour and the rest nothing.
MaterialPtr layer(QColor colour, int covered)
{
    QImage image(4, 4, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < covered; ++x)
            image.setPixelColor(x, y, colour);
    auto m = Material::make();
    m->setDiffuse(image);
    return m;
}

QColor texel(const QImage& image, int x, int y)
{
    return image.convertToFormat(QImage::Format_RGBA8888).pixelColor(x, y);
}

} // namespace

TEST(FurTextures, LayersLieOverOneAnotherLevelByLevel)
{
    // Bottom red over all four columns, top blue over two: seen from above,
    // blue where both are, red where only the bottom one is.
    const Fur fur{{layer(Qt::red, 4), layer(Qt::blue, 2)}, 0.2f, 0};
    const FurTextures::Levels all = FurTextures::merged(fur, 0, 2);
    ASSERT_EQ(all.size(), 3u); // 4, 2 and 1 texels across
    EXPECT_EQ(all[0].size(), QSize(4, 4));
    EXPECT_EQ(texel(all[0], 0, 0), QColor(Qt::blue));
    EXPECT_EQ(texel(all[0], 3, 0), QColor(Qt::red));
    // Halved: the top is half blue, so the blend is half blue over red.
    const QColor half = texel(all[1], 0, 0); // both columns blue: blue
    EXPECT_EQ(half, QColor(Qt::blue));
    const QColor mixed = texel(all[2], 0, 0);
    EXPECT_NEAR(mixed.red(), 128, 2);
    EXPECT_NEAR(mixed.blue(), 128, 2);
    EXPECT_EQ(mixed.alpha(), 255);

    // For every layer, it and those above it.
    const std::vector<FurTextures::Levels> runs = FurTextures::suffixes(fur);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(texel(runs[0][0], 3, 0), QColor(Qt::red));
    EXPECT_EQ(texel(runs[1][0], 3, 0).alpha(), 0);
    EXPECT_EQ(texel(runs[1][0], 0, 0), QColor(Qt::blue));
    EXPECT_EQ(texel(runs[0][2], 0, 0), mixed);

    // A layer without a picture: nothing to merge.
    const Fur broken{{layer(Qt::red, 4), Material::make()}, 0.2f, 0};
    EXPECT_TRUE(FurTextures::merged(broken, 0, 2).empty());
    EXPECT_TRUE(FurTextures::suffixes(broken).empty());
}

TEST(FurTextures, GroupsSplitTheLayersAndSitAtTheirMean)
{
    // 12 layers in 4 groups of 3; group 3 holds layers 9, 10, 11.
    EXPECT_EQ(FurTextures::firstOfGroup(12, 4, 3), 9);
    EXPECT_EQ(FurTextures::firstOfGroup(12, 4, 4), 12);
    EXPECT_FLOAT_EQ(FurTextures::groupT(12, 4, 3), 11.0f / 12);
    // 6 layers in 4 groups: 1, 2, 1, 2.
    std::vector<int> firsts;
    for (int g = 0; g <= 4; ++g)
        firsts.push_back(FurTextures::firstOfGroup(6, 4, g));
    EXPECT_EQ(firsts, (std::vector<int>{0, 1, 3, 4, 6}));
}

TEST(FurDrawList, EveryShellOrOneItemPerStack)
{
    Scene s;
    auto part = Node::make(Geometry::sphere(1, 16));
    part->renderingOrder = 3;
    part->fur.push_back(Fur{{layer(Qt::red, 3), layer(Qt::red, 2), layer(Qt::red, 1)}, 0.3f, 10});
    s.root()->addChild(part);

    const DrawList every = DrawList::build(s, 1, true);
    ASSERT_EQ(every.items.size(), 4u);
    EXPECT_EQ(every.items[0].fur, nullptr);
    for (int i = 0; i < 3; ++i) {
        const DrawItem& shell = every.items[std::size_t(i + 1)];
        EXPECT_EQ(shell.layer, i);
        EXPECT_EQ(shell.renderingOrder, 10 + i);
        EXPECT_TRUE(shell.blended);
        const float t = float(i + 1) / 3;
        EXPECT_FLOAT_EQ(shell.world[0][0], 1 + 0.3f * t); // grown about the part's origin
        EXPECT_FLOAT_EQ(shell.world[3][1], -0.25f * 0.3f * t); // and drooping
        EXPECT_EQ(shell.material, part->fur[0].layers[std::size_t(i)]);
    }

    const DrawList stacked = DrawList::build(s, 1, false);
    ASSERT_EQ(stacked.items.size(), 2u);
    const DrawItem& stack = stacked.items[1];
    EXPECT_EQ(stack.fur, &part->fur[0]);
    EXPECT_EQ(stack.layer, -1);
    EXPECT_EQ(stack.renderingOrder, 12); // with its top layer, which shows most
    EXPECT_EQ(stack.world, stacked.items[0].world);
}

TEST(RenderBudget, StepsDownWhenSlowAndBackOnlyAfterLongCalm)
{
    RenderBudget card(false);
    EXPECT_TRUE(card.quality().everyFurLayer);
    EXPECT_EQ(card.quality().samples, 4);
    RenderBudget software(true);
    EXPECT_FALSE(software.quality().everyFurLayer);
    EXPECT_EQ(software.quality().samples, 0);
    EXPECT_TRUE(software.quality().smoothEdges);

    // The first frame at a level (its programs built) does not count; a few
    // slow frames are forgiven; a run of them is not.
    EXPECT_FALSE(card.frameTook(2000));
    for (int i = 0; i < RenderBudget::kSlowFrames - 1; ++i)
        EXPECT_FALSE(card.frameTook(30));
    EXPECT_TRUE(card.frameTook(30));
    EXPECT_EQ(card.level(), 1);
    EXPECT_FALSE(card.quality().everyFurLayer);

    // Fast frames bring the finer level back, after twice the calm it took
    // before; a finer level that fails again waits twice as long once more.
    // (Each count has the level's first frame besides.)
    int frames = 0;
    while (!card.frameTook(0.5) && frames < 10000)
        ++frames;
    EXPECT_EQ(frames + 1, 2 * RenderBudget::kFastFrames + 1);
    EXPECT_EQ(card.level(), 0);
    for (int i = 0; i < RenderBudget::kSlowFrames + 1; ++i)
        card.frameTook(30);
    EXPECT_EQ(card.level(), 1);
    frames = 0;
    while (!card.frameTook(0.5) && frames < 10000)
        ++frames;
    EXPECT_EQ(frames + 1, 4 * RenderBudget::kFastFrames + 1);

    // Frames within the budget but not far within it change nothing.
    RenderBudget steady(true);
    for (int i = 0; i < 5000; ++i)
        EXPECT_FALSE(steady.frameTook(RenderBudget::kBudgetMs * 0.8));
    EXPECT_EQ(steady.level(), 1);
    // The coarsest level is the floor.
    for (int i = 0; i < 100; ++i)
        steady.frameTook(100);
    EXPECT_EQ(steady.level(), steady.levels() - 1);
}
