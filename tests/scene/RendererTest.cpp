#include "scene/OffscreenRenderer.h"
#include "scene/Scene.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace scene;

namespace {

// OpenGL runs only under the (virtual) X display.
bool haveGL()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// A flat-coloured plane at z, w × h scene units, seen by an orthographic
// camera that spans -1..1.
NodePtr flat(Scene& s, QColor colour, float w, float h, float z, int order = 0)
{
    auto g = Geometry::plane(w, h);
    auto m = g->firstMaterial();
    m->setDiffuse(colour);
    m->lightingModel = LightingModel::Constant;
    auto n = Node::make(g);
    n->position = {0, 0, z};
    n->renderingOrder = order;
    s.root()->addChild(n);
    return n;
}

Scene cameraScene()
{
    Scene s;
    auto cam = Node::make();
    cam->camera = std::make_shared<Camera>();
    cam->camera->orthographicScale = 1;
    cam->position = {0, 0, 10};
    s.root()->addChild(cam);
    return s;
}

QRgb straight(const QImage& image, int x, int y)
{
    return image.convertToFormat(QImage::Format_RGBA8888).pixel(x, y);
}

class SceneRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveGL())
            GTEST_SKIP() << "needs the xcb platform";
        if (!renderer.available())
            GTEST_SKIP() << "no OpenGL 3.3: " << renderer.errorString().toStdString();
    }
    OffscreenRenderer renderer;
};

} // namespace

TEST_F(SceneRender, ClearBackgroundStaysTransparentAndOpaqueColourIsExact)
{
    Scene s = cameraScene();
    flat(s, QColor(200, 40, 60), 1, 1, 0);
    const QImage image = renderer.render(s, QSize(64, 64));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(64, 64));
    EXPECT_EQ(qAlpha(straight(image, 0, 0)), 0);
    EXPECT_EQ(qAlpha(straight(image, 63, 63)), 0);
    const QRgb mid = straight(image, 32, 32);
    EXPECT_EQ(qAlpha(mid), 255);
    EXPECT_NEAR(qRed(mid), 200, 1);
    EXPECT_NEAR(qGreen(mid), 40, 1);
    EXPECT_NEAR(qBlue(mid), 60, 1);
}

TEST_F(SceneRender, BlendedLayersGiveCorrectAlphaOverNothing)
{
    Scene s = cameraScene();
    // Two half-transparent whites over a clear background: alpha 0.75, colour
    // still white once unpremultiplied (no darkening from the background).
    auto a = flat(s, QColor(255, 255, 255), 1, 1, 0);
    a->opacity = 0.5f;
    auto b = flat(s, QColor(255, 255, 255), 1, 1, 0.1f, 1);
    b->opacity = 0.5f;
    const QImage image = renderer.render(s, QSize(32, 32));
    const QRgb mid = straight(image, 16, 16);
    EXPECT_NEAR(qAlpha(mid), 191, 2);
    EXPECT_NEAR(qRed(mid), 255, 4); // 8-bit premultiplied rounding
    // Premultiplied: no channel above alpha.
    const QImage pre = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QRgb p = pre.pixel(16, 16);
    EXPECT_LE(qRed(p), qAlpha(p));
}

TEST_F(SceneRender, DepthDecidesAndMultisamplingSoftensEdges)
{
    Scene s = cameraScene();
    flat(s, QColor(255, 0, 0), 1, 1, 1);    // in front, drawn first
    flat(s, QColor(0, 0, 255), 1.5f, 1.5f, 0, 1); // behind, drawn later
    auto tilted = flat(s, QColor(0, 255, 0), 0.3f, 0.3f, 2, 2);
    tilted->setEulerAngles({0, 0, 0.4f});
    tilted->position = {0.6f, 0.6f, 2};
    const QImage image = renderer.render(s, QSize(100, 100), 4);
    EXPECT_EQ(qRed(straight(image, 50, 50)), 255);
    EXPECT_EQ(qBlue(straight(image, 50, 50)), 0);
    // The tilted square's edges cover pixels partly: some pixel of the
    // border between it and nothing has alpha strictly between 0 and 255.
    int partial = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 70; x < 100; ++x) {
            const int a = qAlpha(straight(image, x, y));
            partial += (a > 0 && a < 255) ? 1 : 0;
        }
    EXPECT_GT(partial, 0);
}

TEST_F(SceneRender, RejectsSizesItCannotMake)
{
    Scene s = cameraScene();
    EXPECT_TRUE(renderer.render(s, QSize(0, 10)).isNull());
    EXPECT_TRUE(renderer.render(s, QSize(100000, 10)).isNull());
    EXPECT_FALSE(renderer.render(s, QSize(16, 16)).isNull());
}
