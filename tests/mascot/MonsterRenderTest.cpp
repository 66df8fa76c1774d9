#include "mascot/MonsterScene.h"
#include "scene/OffscreenRenderer.h"

#include <QGuiApplication>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

class MonsterRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform";
        if (!renderer.available())
            GTEST_SKIP() << "no OpenGL 3.3: " << renderer.errorString().toStdString();
    }
    QImage render(const MonsterScene& m)
    {
        return renderer.render(m.scene(), QSize(204, 204), 4).convertToFormat(QImage::Format_RGBA8888);
    }
    scene::OffscreenRenderer renderer;
};

// Mean colour of a small square, so single fur strands do not decide.
QColor around(const QImage& image, int cx, int cy, int r = 3)
{
    double red = 0, green = 0, blue = 0, alpha = 0;
    int n = 0;
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
            const QRgb p = image.pixel(x, y);
            red += qRed(p), green += qGreen(p), blue += qBlue(p), alpha += qAlpha(p);
            ++n;
        }
    return QColor(int(red / n), int(green / n), int(blue / n), int(alpha / n));
}

// How far two pictures differ: the largest difference of the mean value
// of one channel (premultiplied, 0..255) over any 8 × 8 block. Fur noise
// and a changed edge pixel move a block's mean by a few steps; a part that
// is missing (an eye, a hand, a tuft, the smile, the shadow) by dozens.
double blockDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (x.size() != y.size())
        return 255;
    double worst = 0;
    constexpr int kBlock = 8;
    for (int by = 0; by + kBlock <= x.height(); by += kBlock)
        for (int bx = 0; bx + kBlock <= x.width(); bx += kBlock) {
            double sum[4] = {0, 0, 0, 0};
            for (int j = by; j < by + kBlock; ++j)
                for (int i = bx; i < bx + kBlock; ++i) {
                    const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
                    sum[0] += qRed(p) - qRed(q);
                    sum[1] += qGreen(p) - qGreen(q);
                    sum[2] += qBlue(p) - qBlue(q);
                    sum[3] += qAlpha(p) - qAlpha(q);
                }
            for (double d : sum)
                worst = std::max(worst, std::abs(d) / (kBlock * kBlock));
        }
    return worst;
}

} // namespace

// The default look at the window's size, against a picture of it (made with
// tests/mascot/helpers/render_monster: monster-204-reduced.png), drawn both
// as a graphics card draws it and as a software rasteriser does.
TEST_F(MonsterRender, DefaultLookMatchesItsPicture)
{
    const QImage reference = QImageReader(QStringLiteral(NOMLET_TEST_DATA_DIR "/monster-204.png")).read();
    ASSERT_FALSE(reference.isNull());
    constexpr double kTolerance = 24;
    MonsterScene m;
    for (const auto& [name, quality] : {std::pair{"every shell", scene::RenderQuality::full()},
                                         std::pair{"reduced", scene::RenderQuality::reduced(0)}}) {
        SCOPED_TRACE(name);
        const QImage image = renderer.render(m.scene(), QSize(204, 204), quality);
        EXPECT_LT(blockDifference(image, reference), kTolerance);
    }
    // Without its right eye, its left hand or its smile it is not the same monster.
    for (const auto& part : {m.nodes().eyes[1], m.nodes().armHands[0], m.nodes().smileNode}) {
        SCOPED_TRACE(part->name.toStdString());
        part->hidden = true;
        EXPECT_GT(blockDifference(renderer.render(m.scene(), QSize(204, 204), scene::RenderQuality::reduced(0)),
                                  reference),
                  kTolerance);
        part->hidden = false;
    }
}

TEST_F(MonsterRender, DefaultMonsterIsOpaqueVioletOnNothingWithASoftShadow)
{
    MonsterScene m;
    const QImage image = render(m);
    ASSERT_FALSE(image.isNull());
    for (QPoint corner : {QPoint(0, 0), QPoint(203, 0), QPoint(0, 203), QPoint(203, 203)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0);

    // Between the eyes: fur, fully opaque, violet (blue over red over green).
    const QColor centre = around(image, 102, 102);
    EXPECT_EQ(centre.alpha(), 255);
    EXPECT_GT(centre.blue(), centre.red());
    EXPECT_GT(centre.red(), centre.green());
    EXPECT_GT(centre.blue(), 120);

    // The floor shadow left of the feet: dark, partly transparent, fading outward.
    const int row = 183;
    const int inner = qAlpha(image.pixel(52, row)), outer = qAlpha(image.pixel(40, row));
    EXPECT_GT(inner, 0);
    EXPECT_LT(inner, 100);
    EXPECT_LT(outer, inner);
    const QRgb shade = image.pixel(52, row);
    EXPECT_LT(std::max({qRed(shade), qGreen(shade), qBlue(shade)}), 20);
}

TEST_F(MonsterRender, SkinChangesTheFurColour)
{
    MonsterScene m;
    m.applySkin(QColor::fromRgbF(0.25f, 0.8f, 0.35f), QColor::fromRgbF(0.8f, 1.0f, 0.8f));
    m.state() = MonsterState(); // the pose at rest, not mid-hop
    m.applyPose();
    const QColor centre = around(render(m), 102, 102);
    EXPECT_EQ(centre.alpha(), 255);
    EXPECT_GT(centre.green(), centre.red() + 40);
    EXPECT_GT(centre.green(), centre.blue() + 40);
}
