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

namespace {

// A furred ball: a violet core under eight shells of bright strands, fewer
// higher up, finer than the pixels (as fur is).
NodePtr furredBall(Scene& s)
{
    auto ball = Node::make(Geometry::sphere(0.5f, 48));
    ball->geometry->firstMaterial()->setDiffuse(QColor(60, 30, 120));
    std::vector<float> height(64 * 64);
    quint32 seed = 7;
    for (float& h : height) {
        seed = seed * 1664525u + 1013904223u;
        h = float(seed >> 8) / float(1 << 24);
    }
    std::vector<MaterialPtr> layers;
    for (int k = 0; k < 8; ++k) {
        QImage strands(64, 64, QImage::Format_RGBA8888_Premultiplied);
        strands.fill(Qt::transparent);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (height[std::size_t(y * 64 + x)] > 0.1f + 0.8f * float(k + 1) / 8)
                    strands.setPixelColor(x, y, QColor(180, 140, 255));
        auto m = Material::make();
        m->setDiffuse(strands);
        m->wrapRepeat = true;
        m->contentsTransform = glm::mat3(glm::vec3(5, 0, 0), glm::vec3(0, 2.5f, 0), glm::vec3(0, 0, 1));
        m->lightingModel = LightingModel::Lambert;
        m->writesToDepthBuffer = false;
        layers.push_back(m);
    }
    ball->fur.push_back(Fur{layers, 0.3f, 0});
    s.root()->addChild(ball);
    return ball;
}

double meanAlpha(const QImage& image, QRect area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += qAlpha(straight(image, x, y));
    return sum / (area.width() * area.height());
}

} // namespace

// The cheap way of drawing fur shows what every shell would: the fur over
// the ball, and the soft fringe beyond its outline, fading outward.
TEST_F(SceneRender, FurDrawnInOnePassLooksLikeEveryShell)
{
    Scene s = cameraScene();
    auto light = Node::make();
    light->light = std::make_shared<Light>(Light{LightType::Ambient, Qt::white, 1000});
    s.root()->addChild(light);
    furredBall(s);
    const QImage every = renderer.render(s, QSize(100, 100), RenderQuality::full());
    const QImage reduced = renderer.render(s, QSize(100, 100), RenderQuality::reduced(0));
    ASSERT_FALSE(reduced.isNull());
    // The core reaches 25 pixels from the centre, the fur 32.5 at most.
    for (const QImage* image : {&every, &reduced}) {
        const QRgb centre = straight(*image, 50, 50);
        EXPECT_EQ(qAlpha(centre), 255);
        EXPECT_GT(qRed(centre), 110); // strands, brighter than the core
        const double near = meanAlpha(*image, QRect(76, 45, 2, 10)), far = meanAlpha(*image, QRect(81, 45, 2, 10));
        EXPECT_GT(near, 40);
        EXPECT_LT(far, near);
        EXPECT_EQ(qAlpha(straight(*image, 85, 50)), 0);
    }
    for (int y = 20; y < 80; y += 5)
        for (int x = 20; x < 80; x += 5) {
            const QColor a = QColor::fromRgba(straight(every, x, y)), b = QColor::fromRgba(straight(reduced, x, y));
            EXPECT_NEAR(a.alpha(), b.alpha(), 60) << x << "," << y;
        }
}

// Without multisampling, hard outlines are smoothed: a square turned on its
// side gets pixels between its colour and nothing along its edges.
TEST_F(SceneRender, SmoothedEdgesWithoutMultisampling)
{
    Scene s = cameraScene();
    auto tilted = flat(s, QColor(255, 255, 255), 1, 1, 0);
    tilted->setEulerAngles({0, 0, 0.3f});
    RenderQuality rough = RenderQuality::reduced(0);
    rough.smoothEdges = false;
    const auto partial = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int a = qAlpha(straight(image, x, y));
                n += (a > 20 && a < 235) ? 1 : 0;
            }
        return n;
    };
    const QImage hard = renderer.render(s, QSize(64, 64), rough);
    const QImage soft = renderer.render(s, QSize(64, 64), RenderQuality::reduced(0));
    EXPECT_EQ(partial(hard), 0);
    EXPECT_GT(partial(soft), 40);
}
