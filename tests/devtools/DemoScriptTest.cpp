/*
 * Checks the script of the demo film as plain data, without playing it. The script is built as a
 * list of steps, with or without the AI part, and the marks are drawn from those steps in order.
 * The rest is geometry: where a sample may be placed on a screen, and which point of a panel a
 * glide aims at.
 */
#include "devtools/DemoScript.h"

#include <gtest/gtest.h>

namespace {

using DemoScript::Kind;

const QStringList kMarksWithAI = {"HELLO", "ATE EVERYTHING", "BELLY", "SCREENSHOT", "SCREENSHOT ON DESKTOP",
                                  "SCREENSHOT EATEN", "BELLY SHOT", "MARKETS", "TAB CLOSED", "MAC", "LOOK",
                                  "COLORS", "COSTUMES", "COSTUME OFF", "MODES", "SPAT EVERYTHING", "FINAL",
                                  "KAYIT DURDU"};

// Leaves out the marks made from captions, so a reworded caption does not upset the expected list.
QStringList stepMarks(const QList<DemoScript::Step>& steps)
{
    QStringList out;
    for (const QString& m : DemoScript::marks(steps)) {
        if (!m.startsWith(DemoScript::kCaptionPrefix))
            out << m;
    }
    return out;
}

TEST(DemoScript, StepCountsAndMarksInOrder)
{
    const auto withAI = DemoScript::build(true);
    const auto plain = DemoScript::build(false);
    EXPECT_EQ(withAI.size(), 106);
    EXPECT_EQ(plain.size(), 97);
    EXPECT_EQ(stepMarks(withAI), kMarksWithAI);
    QStringList plainMarks = kMarksWithAI;
    // Apart from these two marks both films run alike; the AI part accounts for 106 - 97 = 9
    // steps.
    plainMarks.removeAll("MARKETS");
    plainMarks.removeAll("TAB CLOSED");
    EXPECT_EQ(stepMarks(plain), plainMarks);
    // The film ends by stopping the recording and cleaning up.
    EXPECT_EQ(plain.last().name, "cleanUp");
    // The third step from the end, index 94 of 97, so one more step lies between it and the
    // cleaning up.
    EXPECT_EQ(plain[plain.size() - 3].mark, "KAYIT DURDU");
}

TEST(DemoScript, CaptionsMarkTheirTextPausesAndGlidesNothing)
{
    int captions = 0;
    for (const DemoScript::Step& s : DemoScript::build(true)) {
        switch (s.kind) {
        case Kind::caption:
            ++captions;
            EXPECT_EQ(s.mark, QString("SÖZ ") + s.text);
            EXPECT_GT(s.seconds, 0);
            break;
        case Kind::pause:
        case Kind::glide:
            EXPECT_TRUE(s.mark.isEmpty());
            break;
        default:
            EXPECT_FALSE(s.name.isEmpty());
        }
    }
    EXPECT_EQ(captions, 18);
    // The marks are not filtered here, so this also shows that no caption comes before the first
    // one.
    EXPECT_EQ(DemoScript::marks(DemoScript::build(false)).first(), "HELLO");
}

TEST(DemoScript, SampleSpotsStayOnScreen)
{
    struct Case {
        double w, h, rx, ry;
        int x, y;
    };
    // The last two fractions pick a whole number from a range. The results fit x from 90 to w -
    // 330 and y from 90 to h - 300: at 1440 by 900 that ends at 1110 and 600. The upper end does
    // not fall below 100, which is why a height of 300 still gives 100.
    const Case cases[] = {
        {1440, 900, 0, 0, 90, 90},
        {1440, 900, 0.9999999, 0.9999999, 1110, 600},
        {1440.7, 900.9, 0.5, 0.5, 600, 345},
        {430, 300, 0.9999, 0.9999, 100, 100}, // narrower than 431: x stays in 90 … 100
    };
    for (const Case& c : cases) {
        const auto s = DemoScript::spot(c.w, c.h, c.rx, c.ry);
        EXPECT_EQ(s.x, c.x) << c.w;
        EXPECT_EQ(s.y, c.y) << c.h;
    }
}

TEST(DemoScript, PanelTargetsCountFromTheEdges)
{
    const QRectF panel(100, 50, 400, 600);
    const auto steps = DemoScript::build(false);
    // The first glide over the belly page: 90 right of the left edge, 180 below the top.
    const auto belly = std::find_if(steps.begin(), steps.end(), [](const auto& s) { return s.mark == "BELLY"; });
    ASSERT_NE(belly, steps.end());
    // The steps are found by their distance from the mark, so adding or moving a step right after
    // it shifts what is tested here.
    const DemoScript::Step& glide = *(belly + 2);
    ASSERT_EQ(glide.kind, Kind::glide);
    // The panel starts at (100, 50), so 100 + 90 = 190 and 50 + 180 = 230.
    EXPECT_EQ(glide.target.on(panel), QPointF(190, 230));
    // The right and bottom edges are at 500 and 650, which puts this point 100 and 120 inside
    // them.
    EXPECT_EQ((belly + 3)->target.on(panel), QPointF(400, 530));
}

} // namespace
