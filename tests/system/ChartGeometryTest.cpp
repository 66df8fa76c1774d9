#include "system/ChartGeometry.h"
#include "base/Lang.h"
#include "platform/Defaults.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QPainterPath>

using namespace ChartGeometry;

namespace {

class Chart : public HomeTest {
protected:
    void SetUp() override { raw(Defaults::standard()).set(Lang::key, QStringLiteral("en")); }
};

void expectNear(const QPointF& a, const QPointF& b)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-9);
    EXPECT_NEAR(a.y(), b.y(), 1e-9);
}

} // namespace

// 30 on the right for the percent labels, 14 below for the times; five
// lines from the bottom up; labels at 0, 50 and 100 % beside their lines.
TEST_F(Chart, PlotGridAndLabels)
{
    const QSizeF size(396, 110);
    EXPECT_EQ(plotSize(size), QSizeF(366, 96));
    EXPECT_EQ(gridLevels(), (QList<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_DOUBLE_EQ(levelY(0, 96), 96);
    EXPECT_DOUBLE_EQ(levelY(0.75, 96), 24);

    const QList<Label> grid = gridLabels(size);
    ASSERT_EQ(grid.size(), 3);
    EXPECT_EQ(grid[0].text, "0%");
    EXPECT_EQ(grid[1].text, "50%");
    EXPECT_EQ(grid[2].text, "100%");
    EXPECT_EQ(grid[0].centre, QPointF(383, 96));
    EXPECT_EQ(grid[1].centre, QPointF(383, 48));
    EXPECT_EQ(grid[2].centre, QPointF(383, 0));

    const QList<Label> times = timeLabels(size);
    ASSERT_EQ(times.size(), 2);
    EXPECT_EQ(times[0].text, "1.5 min ago");
    EXPECT_EQ(times[0].centre, QPointF(30, 105));
    EXPECT_EQ(times[1].text, "now");
    EXPECT_EQ(times[1].centre, QPointF(354, 105));

    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    EXPECT_EQ(gridLabels(size)[1].text, "%50");
    EXPECT_EQ(timeLabels(size)[0].text, "1,5 dk önce");
    EXPECT_EQ(timeLabels(size)[1].text, "şimdi");
}

// The newest value sits at the right edge and older ones run leftwards one
// step apart; values outside 0…1 lie on the bottom or the top line.
TEST_F(Chart, PointPositionsAndClamping)
{
    const QSizeF plot(118, 100); // a step of 2 with 60 slots
    QList<double> full;
    for (int i = 0; i < 60; ++i)
        full << i / 59.0;
    const QList<QPointF> points = chartPoints(full, 60, plot);
    ASSERT_EQ(points.size(), 60);
    EXPECT_DOUBLE_EQ(points.first().x(), 0);
    EXPECT_DOUBLE_EQ(points.last().x(), 118);
    EXPECT_DOUBLE_EQ(points[30].x(), 60);
    EXPECT_DOUBLE_EQ(points.first().y(), 100);
    EXPECT_DOUBLE_EQ(points.last().y(), 0);

    // Fewer values than slots start part of the way across.
    const QList<QPointF> few = chartPoints({1.3, -0.2, 0.25}, 60, plot);
    EXPECT_EQ(few, (QList<QPointF>{{114, 0}, {116, 100}, {118, 75}}));

    // One slot or none: the step is the whole width; older values fall outside.
    EXPECT_EQ(chartPoints({0.5, 0.5, 0.5}, 1, plot), (QList<QPointF>{{-118, 50}, {0, 50}, {118, 50}}));
    EXPECT_EQ(chartPoints({0.5, 0.5}, 0, plot), (QList<QPointF>{{0, 50}, {118, 50}}));
    EXPECT_TRUE(chartPoints({}, 60, plot).isEmpty());

    // A sparkline spreads its values over the whole width.
    const QSizeF spark(200, 26);
    EXPECT_EQ(sparkPoints({0, 1}, spark), (QList<QPointF>{{0, 26}, {200, 0}}));
    EXPECT_EQ(sparkPoints({0, 0.5, 2}, spark), (QList<QPointF>{{0, 26}, {100, 13}, {200, 0}}));
}

// A single value is only a point at the right edge: nothing to draw between.
TEST_F(Chart, SingleValue)
{
    const QList<QPointF> one = chartPoints({0.4}, 60, QSizeF(100, 50));
    EXPECT_EQ(one, (QList<QPointF>{{100, 30}}));
    EXPECT_TRUE(catmullRom(one).isEmpty());
    const QPainterPath line = curve(one);
    EXPECT_EQ(line.elementCount(), 1); // the move to the point, and nothing after it
    EXPECT_EQ(sparkPoints({0.4}, QSizeF(200, 26)), (QList<QPointF>{{200, 26 * 0.6}}));
    EXPECT_TRUE(curve({}).isEmpty());
}

// Control points: P(k) + (P(k+1) − P(k−1)) / 6 and P(k+1) − (P(k+2) − P(k)) / 6,
// the ends repeating their point; the curve passes through every point.
TEST_F(Chart, CatmullRomControlPoints)
{
    const QList<QPointF> p = {{0, 60}, {6, 0}, {12, 30}, {18, 30}};
    const QList<Cubic> pieces = catmullRom(p);
    ASSERT_EQ(pieces.size(), 3);
    expectNear(pieces[0].from, p[0]);
    expectNear(pieces[0].control1, p[0] + (p[1] - p[0]) / 6);
    expectNear(pieces[0].control2, p[1] - (p[2] - p[0]) / 6);
    expectNear(pieces[0].to, p[1]);
    expectNear(pieces[1].control1, QPointF(6 + 12 / 6.0, 0 + (30 - 60) / 6.0)); // swings above its points
    expectNear(pieces[1].control2, p[2] - (p[3] - p[1]) / 6);
    expectNear(pieces[2].control1, p[2] + (p[3] - p[1]) / 6);
    expectNear(pieces[2].control2, p[3] - (p[3] - p[2]) / 6);
    expectNear(pieces[2].to, p[3]);

    // Two points make a straight stretch: the controls lie on it.
    const QList<Cubic> two = catmullRom({{0, 0}, {6, 6}});
    ASSERT_EQ(two.size(), 1);
    expectNear(two[0].control1, QPointF(1, 1));
    expectNear(two[0].control2, QPointF(5, 5));

    // With a baseline the area rises from it, follows the curve and closes.
    const QPainterPath area = curve(p, 100.0);
    EXPECT_EQ(area.elementAt(0).x, 0);
    EXPECT_EQ(area.elementAt(0).y, 100);
    EXPECT_TRUE(area.contains(QPointF(10, 90)));
    EXPECT_FALSE(area.contains(QPointF(10, -5)));
    const QRectF box = area.boundingRect();
    EXPECT_DOUBLE_EQ(box.bottom(), 100);
    EXPECT_DOUBLE_EQ(box.right(), 18);
}
