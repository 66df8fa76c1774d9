#include "scene/FrameGate.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

using namespace scene;

namespace {

// A 100-pixel frame that spans 2 scene units: 50 pixels a unit.
struct Stage {
    Scene scene;
    NodePtr ball;
    FrameGate gate;
    const QSize size{100, 100};

    Stage()
    {
        auto cam = Node::make();
        cam->camera = std::make_shared<Camera>();
        cam->position = {0, 0, 10};
        scene.root()->addChild(cam);
        ball = Node::make(Geometry::sphere(0.2f, 16));
        scene.root()->addChild(ball);
    }
    DrawList list() const { return DrawList::build(scene, 1); }
    bool needsFrame() const { return gate.needsFrame(list(), scene.background, size); }
    void drawn() { gate.drawn(list(), scene.background, size); }
};

} // namespace

TEST(FrameGate, DrawsWhatChangesVisiblyAndNothingElse)
{
    Stage s;
    EXPECT_TRUE(s.needsFrame()); // nothing drawn yet
    s.drawn();
    EXPECT_FALSE(s.needsFrame());

    // Small moves add up against the frame drawn, not the last look.
    s.ball->position.x += 0.5f / 50;
    EXPECT_FALSE(s.needsFrame());
    s.ball->position.x += 0.5f / 50;
    EXPECT_TRUE(s.needsFrame());
    s.drawn();
    // Turning a 0.2-unit ball by 0.05 rad moves its rim half a pixel; by 0.1, a whole one.
    s.ball->setEulerAngles({0, 0, 0.05f});
    EXPECT_FALSE(s.needsFrame());
    s.ball->setEulerAngles({0, 0, 0.1f});
    EXPECT_TRUE(s.needsFrame());
    s.drawn();

    // Looks, not only places.
    struct Change {
        const char* name;
        std::function<void(Stage&)> apply;
    };
    const std::vector<Change> changes = {
        {"colour", [](Stage& t) { t.ball->geometry->firstMaterial()->setDiffuse(QColor(Qt::red)); }},
        {"emission", [](Stage& t) { t.ball->geometry->firstMaterial()->emissionIntensity = 0.5f; }},
        {"opacity", [](Stage& t) { t.ball->opacity = 0.9f; }},
        {"hidden", [](Stage& t) { t.ball->hidden = true; }},
        {"fur", [](Stage& t) { MaterialPtr m = Material::make(); t.ball->fur.push_back(Fur{{m}, 0.2f, 0}); }},
        {"background", [](Stage& t) { t.scene.background = QColor(10, 20, 30); }},
        {"new part", [](Stage& t) { t.scene.root()->addChild(Node::make(Geometry::sphere(0.1f))); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        Stage t;
        t.drawn();
        c.apply(t);
        EXPECT_TRUE(t.needsFrame());
    }

    // Another frame size, or being told to, draws again.
    EXPECT_TRUE(s.gate.needsFrame(s.list(), s.scene.background, QSize(120, 120)));
    s.gate.invalidate();
    EXPECT_TRUE(s.needsFrame());
}
