/*
 * Checks the parts of converting that need no window: which bubbles a set of files gets, what the
 * ring says, where ring and cards lie, and how results are worded. The ring tests build a
 * RingModel from file paths or directly from targets and ask it for captions and positions. Panel
 * and card positions are computed from the monster's rectangle and, where given, the screen's.
 * Tests that compare wording set the language first, as it decides the text.
 */
#include "ConvertFixtures.h"

#include "convert/CardPlacement.h"
#include "convert/ConvertTalk.h"
#include "convert/RingLook.h"
#include "convert/RingModel.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ConvertFixtures;

namespace {

// Joins the targets in ring order, so a bubble in the wrong place fails the comparison just as a
// missing one does.
QString exts(const RingModel& ring)
{
    QStringList list;
    for (const auto& t : ring.targets)
        list << t.ext;
    return list.join(' ');
}

} // namespace

TEST_F(HomeTest, RingBubblesFollowWhatEveryDraggedFileOffers)
{
    setLanguage("en");
    // The paths are never created here: what is offered has to follow from the names alone. An
    // empty string stands for files that get no bubble.
    const struct {
        QStringList files;
        QString bubbles;
    } cases[] = {
        {{"/x/photo.png"}, "pdf text jpg cutout small heic tiff"},
        {{"/x/a.pdf", "/x/b.pdf"}, "merge jpg png docx txt small"},
        {{"/x/clip.mov"}, "small mp4 m4a gif"},
        {{"/x/letter.docx"}, "pdf txt rtf html"},
        {{"/x/archive.zip"}, ""},
    };
    for (const auto& c : cases) {
        const RingModel ring = RingModel::forFiles(c.files);
        EXPECT_EQ(exts(ring), c.bubbles) << c.files.join(", ").toStdString();
        // No bubbles, no ring: the drop just eats.
        EXPECT_EQ(ring.offersRing(), !c.bubbles.isEmpty());
        EXPECT_LE(ring.targets.size(), Converter::kMaxTargets);
    }
    // One more than the PNG's seven. The angle and screen tests below also stop at 8, so raise
    // their counts if a file can ever offer more.
    EXPECT_EQ(RingModel::forFiles({"/x/a.gif"}).targets.size(), 8);
}

TEST_F(HomeTest, RingCaptionsSayWhatADropWouldDo)
{
    setLanguage("en");
    RingModel one = RingModel::forFiles({"/x/photo.png"});
    RingModel two = RingModel::forFiles({"/x/a.png", "/x/b.png"});
    RingModel pdfs = RingModel::forFiles({"/x/a.pdf", "/x/b.pdf"});
    // The hovered value has three meanings: nullopt is no bubble, an empty string is the eat
    // bubble in the middle, and other values are a target's ext. The models are held by pointer,
    // so they must outlive the table.
    const struct {
        const RingModel* ring;
        std::optional<QString> hovering;
        QString caption;
    } cases[] = {
        {&one, std::nullopt, "Drop on a bubble · the original stays put"},
        {&one, QString("pdf"), "Drop: I'll make it PDF"},
        {&two, QString("pdf"), "Drop: I'll make one PDF of them all"},
        {&one, QString("cutout"), "Drop: I'll remove the background"},
        {&one, QString("text"), "Drop: I'll copy the text in it"},
        {&one, QString("small"), "Drop: I'll shrink it for sharing"},
        {&pdfs, QString("merge"), "Drop: I'll merge them into one PDF"},
        {&one, QString("heic"), "Drop: I'll make it HEIC"},
        {&one, QString("webp"), "Drop: I'll make it WEBP"}, // not a bubble: the ext itself
        {&one, QString(""), "Drop: I'll keep it in my belly"},
        {&two, QString(""), "Drop: I'll keep all 2 in my belly"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ring->caption(c.hovering), c.caption);
    EXPECT_EQ(RingModel::eatTitle(), "Eat");
    EXPECT_EQ(one.eatNote(), "belly");
    EXPECT_EQ(two.eatNote(), "2 files");

    // The models were built while English was set, yet must now speak Turkish: captions are worded
    // when asked for, not when the model is made.
    setLanguage("tr");
    EXPECT_EQ(two.caption(QString("")), "Bırak: 2 dosyayı karnıma alayım");
    EXPECT_EQ(one.caption(QString("jpg")), "Bırak: JPG yapayım");
    EXPECT_EQ(RingModel::eatTitle(), "Ye");
}

TEST(Ring, BubblesStartAtTheTopAndGoClockwiseAtEqualAngles)
{
    RingModel ring{1, {Converter::Target{"pdf", "PDF", ""}}};
    EXPECT_NEAR(ring.offset(0).x(), 0, 1e-9);
    EXPECT_NEAR(ring.offset(0).y(), -RingModel::kRadius, 1e-9);

    ring.targets = QList<Converter::Target>(8, Converter::Target{"x", "X", ""});
    for (int i = 0; i < 8; ++i) {
        const QPointF p = ring.offset(i);
        EXPECT_NEAR(std::hypot(p.x(), p.y()), RingModel::kRadius, 1e-9);
        // y points down: the second bubble is up and to the right.
        EXPECT_NEAR(std::atan2(p.y(), p.x()), std::remainder(i * M_PI / 4 - M_PI / 2, 2 * M_PI), 1e-9) << i;
    }
    // The centre is the eat bubble, -1, while nullopt means the pointer is over none. Of 8 bubbles
    // number 2 points straight right, and 30 further out still hits it; 90 above the centre is the
    // gap between the eat bubble and bubble 0.
    EXPECT_EQ(ring.bubbleAt({0, 0}), -1);
    EXPECT_EQ(ring.bubbleAt(ring.offset(2) + QPointF(30, 0)), 2);
    EXPECT_EQ(ring.bubbleAt({0, -90}), std::nullopt);

    // The monster's middle is 100 + 102 = 202, and half of the 420 panel is 210, which gives -8.
    // Without a screen nothing pushes it back.
    EXPECT_EQ(RingModel::panelRect(QRect(100, 100, 204, 204)), QRect(-8, -8, 420, 420));
    const QPointF centre(500, 500);
    // With the button held, the ring stays up to 302 from the centre and goes at 303; with the
    // button up it goes even at the centre itself.
    EXPECT_TRUE(RingModel::stays({500 + 302, 500}, true, centre));
    EXPECT_FALSE(RingModel::stays({500 + 303, 500}, true, centre));
    EXPECT_FALSE(RingModel::stays({500, 500}, false, centre));
}

// The monster in each corner of a small screen, half off its edge, and in
// the middle: every bubble, at its hovered size, lies on the screen.
TEST(Ring, EveryBubbleStaysOnTheMonstersScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const int m = 204;
    const QRect anchors[] = {
        {0, 0, m, m},
        {screen.right() - m, 0, m, m},
        {0, screen.bottom() - m, m, m},
        {screen.right() - m - 20, screen.bottom() - m - 40, m, m}, // the usual place, over a panel
        {screen.right() - m / 2, screen.bottom() - m / 2, m, m},   // dragged half off
        {-m / 2, -m / 2, m, m},
        {(1280 - m) / 2, (800 - m) / 2, m, m},
    };
    for (const QRect& anchor : anchors) {
        const QRect panel = RingModel::panelRect(anchor, screen);
        EXPECT_TRUE(screen.contains(panel)) << anchor.x() << "," << anchor.y();
        for (int n = 1; n <= 8; ++n) {
            const RingModel ring{1, QList<Converter::Target>(n, Converter::Target{"x", "X", ""})};
            // Index -1 is the eat bubble, which sits at the panel's centre and so has no offset.
            for (int i = -1; i < n; ++i) {
                const QPointF centre = QRectF(panel).center() + (i < 0 ? QPointF() : ring.offset(i));
                // The radius is half the diameter, grown by 16 %.
                const double r = (i < 0 ? RingModel::kEatDiameter : RingModel::kFormatDiameter) / 2 * 1.16;
                const QRectF bubble(centre - QPointF(r, r), QSizeF(2 * r, 2 * r));
                EXPECT_TRUE(QRectF(screen).contains(bubble)) << anchor.x() << "," << anchor.y() << " bubble " << i;
            }
        }
    }
    // In the middle the ring stays centred on the monster.
    EXPECT_EQ(RingModel::panelRect(anchors[6], screen).center(), anchors[6].center());
    // The monster on a second screen right of the first: its own screen holds.
    const QRect right(1280, 0, 1024, 768);
    // Centred, the panel would start at (1122, 592); it is pushed right to the screen's left edge
    // and up until its bottom meets 768.
    EXPECT_EQ(RingModel::panelRect({1280 - 50, 700, m, m}, right).topLeft(), QPoint(1280, 768 - 420));
    // A screen lower than the ring: centred on it.
    EXPECT_EQ(RingModel::panelRect({0, 0, m, m}, QRect(0, 0, 1280, 400)).y(), -10);
}

TEST(Ring, LookByTarget)
{
    EXPECT_EQ(RingLook::accent("pdf"), RingLook::accent("merge"));
    EXPECT_EQ(RingLook::symbol("merge"), "doc.on.doc");
    // Look-ups take a target's ext, not its upper-case title, which would get the soft colour
    // instead.
    EXPECT_EQ(RingLook::accent("PDF"), RingLook::soft()); // exact, case-sensitive
    EXPECT_EQ(RingLook::symbol("zip"), "doc");
}

TEST_F(HomeTest, ConversionTalkCountsWordsAndTitlesTheCard)
{
    setLanguage("en");
    // Spaces and newlines part words and runs of them count once, but a tab doesn't: "tab\tis" is
    // a single word.
    const struct {
        QString text;
        int words;
    } cases[] = {{"\n", 0}, {"two  words", 2}, {"a\nb c\n\nd ", 4}, {"", 0}, {"tab\tis no gap", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(ConvertTalk::wordCount(c.text), c.words) << c.text.toStdString();

    EXPECT_EQ(ConvertTalk::title({"photo.pdf"}), "photo.pdf");
    EXPECT_EQ(ConvertTalk::title({"a.jpg", "b.jpg", "c.jpg"}), "3 files");
    // Sizes are in decimal megabytes, the one before the conversion first.
    EXPECT_EQ(ConvertTalk::sizeTitle({"clip (small).mp4"}, 12'000'000, 3'400'000), "clip (small).mp4 · 12 MB → 3.4 MB");
}

TEST(Cards, SitOverTheMonstersTopAndStayOnTheScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const QSize place = CardPlacement::kPlaceSize;
    // First row: the monster's middle is 600, less half the card's 340 gives x 430; 12 % of 200 is
    // 24, so the card ends at 424 and starts at 224. Without a visible area the last row keeps its
    // raw place, even above 0.
    const struct {
        QRect anchor;
        std::optional<QRect> visible;
        QRect card;
    } cases[] = {
        // Centred; its bottom over the top 12 % of the monster.
        {{500, 400, 200, 200}, screen, {430, 224, 340, 200}},
        {{1200, 400, 200, 200}, screen, {934, 224, 340, 200}}, // right edge 6 inside
        {{-150, 400, 200, 200}, screen, {6, 224, 340, 200}},   // left edge 6 inside
        {{500, 50, 200, 200}, screen, {430, 0, 340, 200}},     // pushed down below the top
        {{1200, 50, 200, 200}, std::nullopt, {1130, -126, 340, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CardPlacement::place(c.anchor, place, c.visible), c.card);
    EXPECT_EQ(CardPlacement::askSize(0), QSize(320, 130));
    EXPECT_EQ(CardPlacement::askSize(2), QSize(320, 130));
    // A third answer makes the card 20 taller; up to two share one height.
    EXPECT_EQ(CardPlacement::askSize(3), QSize(320, 150));
}
