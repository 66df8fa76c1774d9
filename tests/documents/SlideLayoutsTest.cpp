/*
 * Builds decks that hold one slide per case, writes them out through the fixture's write() and
 * checks the shapes read back: their ids, boxes, colours and text sizes. A test first adds its
 * slides to a Deck and keeps the numbers it gets, then writes the deck once, then looks shapes up
 * by slide number and shape id, so slides added after the write would not be in the result. Boxes
 * read "x y width height" in EMU, 12700 to a point and 914400 to an inch, and text sizes are in
 * hundredths of a point. Expected values are written out or worked out from the layout's own sums,
 * mostly at the edges where a size, a count or a design changes.
 */
#include "DeckFixtures.h"

namespace {

// Gives n different texts of equal length, so that count and length can be set apart: repeat(3, 2)
// is "aa", "bb", "cc", and n = 0 is an empty list.
QStringList repeat(int n, int length)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString(length, QChar(u'a' + i));
    return out;
}

// The slides of a deck and the slide numbers they got, by a name.
class Deck {
public:
    // Returns the number the slide will have in the written deck. It is the new size plus one,
    // since the slides added here start at number 2: the first add() gives 2, the second 3. The
    // numbers hold only while the list is written in this order, with nothing inserted or removed.
    int add(const Slides::Slide& s)
    {
        slides.append(s);
        return int(slides.size()) + 1;
    }
    QList<Slides::Slide> slides;
};

// Colours are compared as text, so the upper-case hex digits matter.
const QString kInk = "14223D"; // the ocean theme
const QString kAccent = "2F6FDB";

} // namespace

TEST_F(DeckTest, BulletListSizesAndPictureBoxes)
{
    Deck d;
    // The pairs 75/76 without a picture and 70/71 with one sit on both sides of a length limit:
    // one letter more takes the list from 2400 to 2200, or beside a picture to 2000. More bullets
    // shrink the text too, 2000 at five and 1800 at seven.
    const struct {
        int count;
        int length;
        bool picture;
        int size;
    } sizes[] = {
        {3, 50, false, 2400}, {5, 50, false, 2000}, {7, 50, false, 1800}, {3, 111, false, 2000},
        {3, 71, true, 2000},  {3, 70, true, 2400},  {3, 76, false, 2200}, {3, 75, false, 2400},
        {0, 0, false, 2400},
    };
    const QString wide = picture("genis.png", 1600, 900);
    QList<int> sizeSlides;
    for (const auto& c : sizes) {
        // The other bullets stay one letter long and just the first gets the tested length, so one
        // long bullet has to shrink the whole list.
        Slides::Slide s = slide("maddeler", "Maddeler", repeat(c.count, 1));
        // With no bullets there is no element 0 to replace.
        if (c.count)
            s.bullets[0] = QString(c.length, u'ş');
        if (c.picture)
            s.image = wide;
        sizeSlides << d.add(s);
    }
    // A picture keeps its shape within a column 4569562 wide and 4343400 high. 1600 × 900 fills
    // the width, and 4569562 × 9 / 16 gives the height 2570378; 900 × 1600 fills the height and is
    // centred, so all three boxes share the middle x = 9175699. The credit starts 64008 below the
    // wide picture (1965960 + 2570378 + 64008 = 4600346), but right at the bottom edge of the two
    // that use the full height.
    const struct {
        int w, h;
        QString box;
        qint64 creditY;
    } pictures[] = {
        {1600, 900, "6890918 1965960 4569562 2570378", 4600346},
        {900, 1600, "7954118 1965960 2443162 4343400", 6309360},
        {1200, 1200, "7003999 1965960 4343400 4343400", 6309360},
    };
    QList<int> pictureSlides;
    for (const auto& c : pictures) {
        Slides::Slide s = slide("maddeler", "Görselli", {"bir"});
        // The size is part of the file name, so one case does not overwrite the picture of
        // another.
        s.image = picture(QStringLiteral("p%1x%2.png").arg(c.w).arg(c.h), c.w, c.h);
        s.credit = "Foto: Ada";
        pictureSlides << d.add(s);
    }
    const ReadDeck deck = write(d.slides);

    for (size_t i = 0; i < std::size(sizes); ++i) {
        const QJsonObject list = deck.shape(sizeSlides[i], 5);
        SCOPED_TRACE(QStringLiteral("%1 bullets of %2").arg(sizes[i].count).arg(sizes[i].length).toStdString());
        EXPECT_EQ(list["name"].toString(), "Maddeler");
        // Beside a picture the list ends at 731520 + 5793638 = 6525158, which leaves 365760 before
        // the picture column at 6890918. Without one it takes the full width between the side
        // margins.
        EXPECT_EQ(list["w"].toInt(), sizes[i].picture ? 5793638 : 10728960);
        for (const QJsonValue& p : list["paragraphs"].toArray()) {
            // An empty list still has a paragraph, but one with no runs, so there is no text size
            // or bullet to compare.
            if (!sizes[i].count) {
                EXPECT_TRUE(p["runs"].toArray().isEmpty());
                continue;
            }
            EXPECT_EQ(p["runs"][0]["sz"].toInt(), sizes[i].size);
            EXPECT_EQ(p["bullet"].toString(), "•");
            EXPECT_EQ(p["buColour"].toString(), kAccent);
            EXPECT_EQ(p["marL"].toInt(), 342900);
            EXPECT_EQ(p["spcBef"].toInt(), 1200);
        }
        // Also keeps the loop above honest: with no paragraphs at all it would check nothing and
        // pass.
        EXPECT_EQ(list["paragraphs"].toArray().size(), std::max(sizes[i].count, 1));
    }
    // Ids go by role, not by position: 5 is the list and 90 the slide number, so 90 stays the same
    // whatever else is drawn.
    EXPECT_EQ(deck.ids(sizeSlides[0]), (QList<int>{2, 3, 4, 5, 90}));
    EXPECT_EQ(box(deck.shape(sizeSlides[0], 2)), "0 0 182880 6858000");
    EXPECT_EQ(box(deck.shape(sizeSlides[0], 4)), "731520 1645920 640080 45720");

    for (size_t i = 0; i < std::size(pictures); ++i) {
        const int n = pictureSlides[i];
        SCOPED_TRACE(pictures[i].box.toStdString());
        EXPECT_EQ(deck.ids(n), (QList<int>{2, 3, 4, 5, 6, 7, 90}));
        EXPECT_EQ(box(deck.shape(n, 6)), pictures[i].box);
        // A picture beside a list is scaled down whole; cropping belongs to the full-bleed photo
        // design.
        EXPECT_FALSE(deck.shape(n, 6).contains("crop"));
        const QJsonObject credit = deck.shape(n, 7);
        EXPECT_EQ(credit["y"].toInteger(), pictures[i].creditY);
        // The credit shares the picture's left edge and is aligned to the right inside its box.
        EXPECT_EQ(credit["x"].toInteger(), deck.shape(n, 6)["x"].toInteger());
        EXPECT_EQ(credit["paragraphs"][0]["algn"].toString(), "r");
        EXPECT_EQ(firstRun(credit)["sz"].toInt(), 900);
    }
}

TEST_F(DeckTest, TextDesignsAndTheirFallbacks)
{
    Deck d;
    // Holds the characters that XML must escape, to show that they survive the trip out and back.
    const int first = d.add(slide("maddeler", "İlk <&\"> başlık"));
    const int section = d.add(slide("bolum", "Bölüm", {"alt yazı"}));
    // A photo slide with no picture has nothing to fill the page with, so it is drawn like a
    // section slide and is checked together with one below.
    const int photoWithout = d.add(slide("foto", "Fotoğrafsız", {"alt"}));
    // Design names are matched with their case: "Soz" is not "soz" and ends as a plain list, just
    // like a name that does not exist.
    const int capitalQuote = d.add(slide("Soz", "Büyük harfli", {"q"}));
    const int unknown = d.add(slide("yeni", "Bilinmeyen"));
    // "elma" has no number, which leaves one point, too few for a chart, so the slide falls back
    // to the list.
    const int onePoint = d.add(slide("grafik", "Tek nokta", {"2020 | 5", "elma"}));
    const int emptyTimeline = d.add(slide("zaman", "Boş zaman"));
    const int emptyCards = d.add(slide("kartlar", "Boş kartlar"));
    // The source depends on how many bullets there are: with one, the title is the source; with
    // two, the second bullet is; with none, the title itself becomes the quote and no source is
    // drawn.
    const int quoteOne = d.add(slide("soz", "Yazar", {"Söz"}));
    const int quoteTwo = d.add(slide("soz", "Başlık", {"Söz", "Kaynak"}));
    const int quoteNone = d.add(slide("soz", "Yalnız başlık"));
    // 120 letters still get the large size 4000; the next slide has one letter more and drops to
    // 3200.
    const int quote120 = d.add(slide("soz", "T", {QString(120, u'a')}));
    const int quote121 = d.add(slide("soz", "T", {QString(121, u'a')}));
    // Six lines are given, but four are drawn.
    const int closing = d.add(slide("kapanis", "Teşekkürler!", {"1", "2", "3", "4", "5", "6"}));
    const ReadDeck deck = write(d.slides, {}, {}, "Destenin başlığı");

    // The first deck slide is number 2; the escaped title reads back as written.
    EXPECT_EQ(firstRun(deck.shape(first, 90))["text"].toString(), "2");
    EXPECT_EQ(box(deck.shape(first, 90)), "731520 6400800 10728960 274320");
    EXPECT_EQ(firstRun(deck.shape(first, 3))["text"].toString(), "İlk <&\"> başlık");
    EXPECT_EQ(deck.background(first), "F5F8FE");

    // Both have the dark background and no shape 90, so neither shows a slide number.
    for (int n : {section, photoWithout}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(deck.background(n), "0E2348");
        EXPECT_EQ(deck.ids(n), (QList<int>{2, 3, 4}));
        EXPECT_EQ(firstRun(deck.shape(n, 3))["sz"].toInt(), 4800);
        EXPECT_EQ(box(deck.shape(n, 3)), "731520 2834640 10728960 1463040");
        EXPECT_EQ(firstRun(deck.shape(n, 4))["colour"].toString(), "A9C6FF");
    }
    // Shape 5 named as the list proves the fallback, and the number printed in shape 90 must match
    // the one add() returned.
    for (int n : {capitalQuote, unknown, onePoint, emptyTimeline, emptyCards}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(deck.shape(n, 5)["name"].toString(), "Maddeler");
        EXPECT_EQ(firstRun(deck.shape(n, 90))["text"].toString(), QString::number(n));
    }

    const struct {
        int slide;
        QString quote;
        QString source; // empty: no source box
        int size;
    } quotes[] = {
        {quoteOne, "Söz", "— Yazar", 4000},
        {quoteTwo, "Söz", "— Kaynak", 4000},
        {quoteNone, "Yalnız başlık", "", 4000},
        {quote120, QString(120, u'a'), "— T", 4000},
        {quote121, QString(121, u'a'), "— T", 3200},
    };
    for (const auto& q : quotes) {
        SCOPED_TRACE(q.slide);
        EXPECT_EQ(firstRun(deck.shape(q.slide, 2))["text"].toString(), "“");
        EXPECT_EQ(firstRun(deck.shape(q.slide, 2))["sz"].toInt(), 16000);
        EXPECT_EQ(firstRun(deck.shape(q.slide, 3))["text"].toString(), q.quote);
        EXPECT_EQ(firstRun(deck.shape(q.slide, 3))["sz"].toInt(), q.size);
        EXPECT_EQ(deck.shape(q.slide, 3)["anchor"].toString(), "ctr");
        // For the quote with no source, shape 4 is an empty object and its first run reads as
        // empty text. The next line tells that apart from a box that is drawn but blank.
        EXPECT_EQ(firstRun(deck.shape(q.slide, 4))["text"].toString(), q.source);
        EXPECT_EQ(deck.shape(q.slide, 4).isEmpty(), q.source.isEmpty());
    }

    EXPECT_EQ(deck.ids(closing), (QList<int>{2, 3, 4}));
    EXPECT_EQ(firstRun(deck.shape(closing, 3))["sz"].toInt(), 5400);
    const QJsonArray last = deck.shape(closing, 4)["paragraphs"].toArray();
    ASSERT_EQ(last.size(), 4);
    // Space is put between the lines, so the first has none and the later ones have 6 points.
    EXPECT_TRUE(last[0]["spcBef"].isNull());
    EXPECT_EQ(last[1]["spcBef"].toInt(), 600);
    EXPECT_EQ(last[3]["text"].toString(), "4");
    EXPECT_EQ(last[3]["runs"][0]["sz"].toInt(), 2200);
}

TEST_F(DeckTest, FullBleedPhotoCropAndTitle)
{
    // Crop values are thousandths of a percent of the picture, cut equally from two opposite sides
    // to reach the slide's 16:9. At 1500 × 500 the part kept is (16 / 9) / 3 = 59.259 % of the
    // width, so 20.370 % goes from each side. A picture that is 16:9 already has no crop at all.
    const struct {
        int w, h;
        QJsonObject crop;
    } crops[] = {
        {4000, 3000, {{"t", 12500}, {"b", 12500}}}, // shrunk to 1600 × 1200 first
        {1500, 500, {{"l", 20370}, {"r", 20370}}},
        {1000, 1000, {{"t", 21875}, {"b", 21875}}},
        {1600, 900, {}},
        {1920, 1080, {}},
    };
    Deck d;
    QList<int> cropSlides;
    for (const auto& c : crops) {
        Slides::Slide s = slide("foto", QString(30, u'ö'), {"alt yazı"});
        s.image = picture(QStringLiteral("f%1x%2.png").arg(c.w).arg(c.h), c.w, c.h);
        cropSlides << d.add(s);
    }
    // With no bullets there is no text below the title, which lets the title sit lower than on the
    // slides above.
    Slides::Slide bare = slide("foto", QString(30, u'ö'));
    bare.image = picture("f.png", 1600, 900);
    bare.credit = "Foto: Ada";
    const int withoutBullets = d.add(bare);
    Slides::Slide longTitle = bare;
    // Long enough to need smaller text and more than one line.
    longTitle.title = QString(200, u'ö');
    const int longOne = d.add(longTitle);
    const ReadDeck deck = write(d.slides);

    for (size_t i = 0; i < std::size(crops); ++i) {
        SCOPED_TRACE(crops[i].w);
        const int n = cropSlides[i];
        EXPECT_EQ(deck.background(n), "0E2348");
        EXPECT_EQ(deck.shape(n, 2)["name"].toString(), "Fotoğraf");
        EXPECT_EQ(deck.shape(n, 2)["crop"].toObject(), crops[i].crop);
    }
    const int n = cropSlides[0];
    EXPECT_EQ(deck.ids(n), (QList<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(deck.shape(n, 3)["stops"].toArray(),
              (QJsonArray{QJsonArray{0, "000000", 5000}, QJsonArray{55000, "000000", 25000},
                          QJsonArray{100000, "000000", 80000}}));
    // One line at 44 points and 1.2 line spacing is 52.8 points, or 670560 EMU. The accent line
    // checked below starts 228600 above this box.
    EXPECT_EQ(box(deck.shape(n, 5)), "731520 4770120 10728960 670560");
    EXPECT_EQ(firstRun(deck.shape(n, 5))["sz"].toInt(), 4400);
    EXPECT_EQ(box(deck.shape(n, 4)), "731520 4541520 822960 64008");
    EXPECT_EQ(firstRun(deck.shape(n, 6))["colour"].toString(), "F2F2F2");

    // Shape 6, the text under the title, is gone, yet the credit keeps id 7 instead of moving up.
    EXPECT_EQ(deck.ids(withoutBullets), (QList<int>{2, 3, 4, 5, 7}));
    // The title's bottom edge is what stays fixed: 5501640 + 670560 = 6172200.
    EXPECT_EQ(deck.shape(withoutBullets, 5)["y"].toInteger(), 5501640);
    // A taller title grows upwards from that same bottom edge. Its height is three lines of 29.04
    // points at 1.2 spacing, rounded down, and 2904 is 66 % of the normal 4400.
    EXPECT_EQ(box(deck.shape(longOne, 5)), QStringLiteral("731520 %1 10728960 1327708").arg(6172200 - 1327708));
    EXPECT_EQ(firstRun(deck.shape(longOne, 5))["sz"].toInt(), 2904);
}

TEST_F(DeckTest, DiagramGeometryForTwoAndForTheMostItems)
{
    Deck d;
    const int numbers2 = d.add(slide("rakamlar", "Rakamlar", {"%71 | bir", "12345 | iki"}));
    const int numbers3 = d.add(slide("rakamlar", "Rakamlar", {"1", "2", "3"}));
    // The values have 4, 5, 7 and 8 characters, which are the edges between the three value sizes;
    // "e" and "f" are over the limit of four cards and are not drawn.
    const int numbers6 = d.add(slide("rakamlar", "Rakamlar", {"1234 | a", "12345 | b", "1234567 | c", "12345678 | d", "e", "f"}));
    // Unlike an empty timeline or empty cards, an empty numbers slide does not turn into a list:
    // it keeps its design with just the title and the slide number.
    const int numbers0 = d.add(slide("rakamlar", "Rakamlar"));
    Slides::Slide chart4 = slide("grafik", "Grafik", {"A | 10", "B | 20", "C | 40", "D | 30"});
    chart4.caption = "Birim";
    const int chartFour = d.add(chart4);
    const int chart2 = d.add(slide("grafik", "Grafik", {"A | 1", "B | 2"}));
    const int chart6 = d.add(slide("grafik", "Grafik", {"1", "2", "3", "4", "5", "6"}));
    const int chart7 = d.add(slide("grafik", "Grafik", {"1", "2", "3", "4", "5", "6", "7"}));
    // Ten entries with nine numbers among them: "yok" is skipped before counting, and then the
    // first eight numbers are kept.
    const int chart9 = d.add(slide("grafik", "Grafik", {"1", "yok", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // The largest value is zero here, so bar heights cannot come from a plain division by it.
    const int chartZero = d.add(slide("grafik", "Grafik", {"a | 0", "b | 0"}));
    const int chartNegative = d.add(slide("grafik", "Grafik", {"a | -5", "b | 10"}));
    // The second entry has no separator, so all of it is the event and its date stays empty.
    const int time2 = d.add(slide("zaman", "Zaman", {"1972 | Londra", "Tarihsiz olay"}));
    const int time4 = d.add(slide("zaman", "Zaman", {"1", "2", "3", "4"}));
    const int time7 = d.add(slide("zaman", "Zaman", {"1", "2", "3", "4", "5", "6", "7"}));
    const int steps1 = d.add(slide("adimlar", "Adımlar", {"tek"}));
    const int steps2 = d.add(slide("adimlar", "Adımlar", {"a", "b"}));
    const int steps3 = d.add(slide("adimlar", "Adımlar", {"a", "b", "c"}));
    const int steps6 = d.add(slide("adimlar", "Adımlar", {"a", "b", "c", "d", "e", "f"}));
    // Keeps the steps design too, with its connecting line at zero width.
    const int steps0 = d.add(slide("adimlar", "Adımlar"));
    const int cards2 = d.add(slide("kartlar", "Kartlar", {"Baş | gövde", "Yalnız baş"}));
    // The long body is in the second card, while the checks below measure the first.
    const int cards3 = d.add(slide("kartlar", "Kartlar", {"a | b", "c | " + QString(91, u'x'), "e"}));
    const int cards5 = d.add(slide("kartlar", "Kartlar", {"a | b", "c | d", "e | f", "g | h", "i | j"}));
    // The right column gets a title but no items, to test a half-filled comparison.
    Slides::Slide compare = slide("karsilastirma", "Karşılaştırma");
    compare.leftTitle = "Sol";
    compare.left = {"bir", "iki", "üç"};
    compare.rightTitle = "Sağ";
    const int comparison = d.add(compare);
    const ReadDeck deck = write(d.slides);

    // Big numbers.
    EXPECT_EQ(deck.ids(numbers2), (QList<int>{2, 10, 11, 12, 13, 14, 15, 90}));
    // Cards share the width left after gaps of 274320: (10728960 - 274320) / 2 = 5227320, and the
    // second starts at 731520 + 5227320 + 274320 = 6233160. Three cards give 3393440 and four give
    // 2476500 by the same sum.
    EXPECT_EQ(box(deck.shape(numbers2, 10)), "731520 2194560 5227320 3200400");
    EXPECT_EQ(box(deck.shape(numbers2, 13)), "6233160 2194560 5227320 3200400");
    EXPECT_EQ(deck.shape(numbers2, 10)["geom"].toString(), "roundRect");
    EXPECT_EQ(deck.shape(numbers2, 10)["fill"].toString(), "E6EEFB");
    EXPECT_EQ(firstRun(deck.shape(numbers2, 11))["text"].toString(), "%71");
    EXPECT_EQ(firstRun(deck.shape(numbers2, 12))["text"].toString(), "bir");
    EXPECT_EQ(deck.shape(numbers3, 10)["w"].toInt(), 3393440);
    // The text is inset 182880 on both sides of its card.
    EXPECT_EQ(deck.shape(numbers3, 11)["w"].toInt(), 3027680);
    EXPECT_EQ(deck.shape(numbers3, 13)["x"].toInt(), 4399280);
    EXPECT_EQ(deck.shape(numbers3, 16)["x"].toInt(), 8067040);
    // The title, three shapes for each of four cards, and the slide number. Ids run from 10 in
    // steps of three: card, value, label.
    EXPECT_EQ(deck.ids(numbers6).size(), 1 + 12 + 1);
    EXPECT_EQ(deck.shape(numbers6, 10)["w"].toInt(), 2476500);
    const int valueSizes[] = {6000, 4200, 4200, 3400};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(firstRun(deck.shape(numbers6, 11 + 3 * i))["sz"].toInt(), valueSizes[i]) << i;
    EXPECT_EQ(deck.ids(numbers0), (QList<int>{2, 90}));

    // Bar chart.
    EXPECT_EQ(box(deck.shape(chartFour, 2)), "731520 457200 10728960 914400");
    EXPECT_EQ(firstRun(deck.shape(chartFour, 3))["text"].toString(), "Birim");
    EXPECT_EQ(box(deck.shape(chartFour, 4)), "731520 5715000 10728960 19050");
    // The largest value, 40, gets the full 3337560 and the others their share of it: 10 / 40 gives
    // 834390. All bars stand on the base line at 5715000, so a bar's y is that minus its height.
    const qint64 heights[] = {834390, 1668780, 3337560, 2503170};
    for (int i = 0; i < 4; ++i) {
        const QJsonObject bar = deck.shape(chartFour, 10 + 3 * i);
        EXPECT_EQ(box(bar), QStringLiteral("%1 %2 2442210 %3").arg(731520 + i * (2442210 + 320040))
                                .arg(5715000 - heights[i]).arg(heights[i]));
        EXPECT_EQ(bar["geom"].toString(), "round2SameRect");
        // Compares two truths, so it fails both when the highest bar lacks the accent colour and
        // when another bar has it.
        EXPECT_EQ(bar["fill"].toString() == kAccent, i == 2) << i;
        // The value's box starts 457200 above the top of its bar and so moves with the height.
        EXPECT_EQ(deck.shape(chartFour, 11 + 3 * i)["y"].toInteger(), 5257800 - heights[i]);
        EXPECT_EQ(firstRun(deck.shape(chartFour, 11 + 3 * i))["sz"].toInt(), 1800);
        EXPECT_EQ(firstRun(deck.shape(chartFour, 12 + 3 * i))["sz"].toInt(), 1600);
    }
    EXPECT_TRUE(deck.shape(chart2, 3).isEmpty()); // no caption, no unit line
    EXPECT_EQ(deck.shape(chart2, 10)["w"].toInt(), (10728960 - 320040) / 2);
    // Six bars use a gap of 182880 instead of the 320040 of two and four bars: (10728960 - 5 ×
    // 182880) / 6 = 1635760.
    EXPECT_EQ(deck.shape(chart6, 10)["w"].toInt(), 1635760);
    EXPECT_EQ(deck.shape(chart7, 10)["w"].toInt(), 1375954);
    EXPECT_EQ(firstRun(deck.shape(chart7, 11))["sz"].toInt(), 1500);
    EXPECT_EQ(firstRun(deck.shape(chart7, 12))["sz"].toInt(), 1300);
    EXPECT_EQ(deck.ids(chart9).size(), 2 + 8 * 3 + 1);
    // The eighth bar has the full height, so the scale comes from the bars that are drawn. If the
    // dropped 9 still counted, this bar would be 8 / 9 of it, 2966720.
    EXPECT_EQ(box(deck.shape(chart9, 10 + 3 * 7)),
              QStringLiteral("%1 %2 1181100 3337560").arg(731520 + 7 * (1181100 + 182880)).arg(5715000 - 3337560));
    EXPECT_EQ(firstRun(deck.shape(chart9, 11 + 3 * 1))["text"].toString(), "2"); // "yok" took no slot
    EXPECT_EQ(firstRun(deck.shape(chart9, 11 + 3 * 7))["text"].toString(), "8");
    // Both bars equal the largest value, so both get the accent colour, and a least height of
    // 45720 keeps them visible.
    for (int id : {10, 13}) {
        EXPECT_EQ(deck.shape(chartZero, id)["h"].toInt(), 45720);
        EXPECT_EQ(deck.shape(chartZero, id)["fill"].toString(), kAccent);
    }
    // A negative value gets the same least height instead of a negative one, but not the accent
    // colour.
    EXPECT_EQ(deck.shape(chartNegative, 10)["h"].toInt(), 45720);
    EXPECT_NE(deck.shape(chartNegative, 10)["fill"].toString(), kAccent);

    // Timeline.
    EXPECT_EQ(box(deck.shape(time2, 3)), "731520 3383280 10728960 45720");
    EXPECT_EQ(firstRun(deck.shape(time2, 11))["text"].toString(), "1972");
    EXPECT_EQ(firstRun(deck.shape(time2, 14))["text"].toString(), "");
    EXPECT_EQ(firstRun(deck.shape(time2, 15))["text"].toString(), "Tarihsiz olay");
    // Two columns are 5364480 wide, so the first centre lies 2682240 from the margin, and half the
    // dot's 274320 is taken off. In height the dot is centred on the line: 3268980 + 137160 =
    // 3383280 + 45720 / 2.
    EXPECT_EQ(box(deck.shape(time2, 10)), QStringLiteral("%1 3268980 274320 274320").arg(731520 + 2682240 - 137160));
    EXPECT_EQ(firstRun(deck.shape(time2, 11))["sz"].toInt(), 2600);
    EXPECT_EQ(deck.shape(time4, 11)["w"].toInt(), 2682240);
    EXPECT_EQ(deck.shape(time4, 10)["x"].toInt(), 1935480);
    // Seven events are given and six drawn, three shapes each, besides the title, the line and the
    // slide number.
    EXPECT_EQ(deck.ids(time7).size(), 2 + 6 * 3 + 1);
    EXPECT_EQ(firstRun(deck.shape(time7, 11))["sz"].toInt(), 2200);
    EXPECT_EQ(firstRun(deck.shape(time7, 12))["sz"].toInt(), 1500);
    EXPECT_EQ(box(deck.shape(time7, 12)), QStringLiteral("%1 3749040 %2 1828800").arg(731520 + 45720).arg(1788160 - 91440));

    // Steps.
    EXPECT_EQ(box(deck.shape(steps1, 3)), "6096000 2948940 0 45720");
    EXPECT_EQ(box(deck.shape(steps2, 3)), QStringLiteral("%1 2948940 %2 45720").arg(731520 + 5250180 / 2).arg(5250180 + 228600));
    // Three steps are 3423920 wide with gaps of 228600: the line starts at 731520 + 3423920 / 2 =
    // 2443480 and is 2 × (3423920 + 228600) = 7305040 long.
    EXPECT_EQ(box(deck.shape(steps3, 3)), "2443480 2948940 7305040 45720");
    EXPECT_EQ(deck.shape(steps3, 10)["x"].toInt(), 2123440);
    EXPECT_EQ(deck.shape(steps3, 10)["geom"].toString(), "ellipse");
    EXPECT_EQ(deck.shape(steps3, 10)["paragraphs"][0]["text"].toString(), "1");
    EXPECT_EQ(firstRun(deck.shape(steps3, 11))["sz"].toInt(), 2000);
    // Five of the six steps are drawn, with two shapes each, so the fifth circle has id 10 + 2 × 4
    // = 18.
    EXPECT_EQ(deck.ids(steps6).size(), 2 + 5 * 2 + 1);
    EXPECT_EQ(deck.shape(steps6, 11)["w"].toInt(), 1962912);
    EXPECT_EQ(deck.shape(steps6, 3)["w"].toInt(), 8766048);
    EXPECT_EQ(firstRun(deck.shape(steps6, 11))["sz"].toInt(), 1800);
    EXPECT_EQ(deck.shape(steps6, 18)["paragraphs"][0]["text"].toString(), "5");
    EXPECT_EQ(deck.ids(steps0), (QList<int>{2, 3, 90}));
    EXPECT_EQ(deck.shape(steps0, 3)["w"].toInt(), 0);

    // Cards.
    EXPECT_EQ(deck.ids(cards2), (QList<int>{2, 10, 11, 12, 13, 14, 15, 16, 17, 90}));
    EXPECT_EQ(box(deck.shape(cards2, 10)), "731520 1965960 5227320 3017520");
    EXPECT_EQ(deck.shape(cards2, 10)["fill"].toString(), "FFFFFF");
    // Head and body are two paragraphs of one box, parted by 9 points. With no body there is no
    // second paragraph, rather than an empty one.
    EXPECT_EQ(deck.shape(cards2, 13)["paragraphs"].toArray().size(), 2);
    EXPECT_EQ(deck.shape(cards2, 13)["paragraphs"][1]["spcBef"].toInt(), 900);
    EXPECT_EQ(deck.shape(cards2, 17)["paragraphs"].toArray().size(), 1); // head only
    EXPECT_EQ(firstRun(deck.shape(cards2, 13))["sz"].toInt(), 2200);
    EXPECT_EQ(deck.shape(cards3, 10)["w"].toInt(), 3393440);
    // This card holds one letter of body, yet it is 3840480 high against 3017520 on the two-card
    // slide: the 91 letters in the second card raise its neighbour as well, which keeps the row
    // even.
    EXPECT_EQ(deck.shape(cards3, 10)["h"].toInt(), 3840480);
    EXPECT_EQ(deck.shape(cards3, 13)["w"].toInt(), 2844800);
    EXPECT_EQ(deck.shape(cards3, 13)["h"].toInt(), 2514600);
    // Four of the five cards are drawn, with four shapes each.
    EXPECT_EQ(deck.ids(cards5).size(), 1 + 4 * 4 + 1);
    EXPECT_EQ(deck.shape(cards5, 10)["w"].toInt(), 2476500);
    EXPECT_EQ(deck.shape(cards5, 13)["h"].toInt(), 1691640);
    EXPECT_EQ(firstRun(deck.shape(cards5, 13))["sz"].toInt(), 2000);
    EXPECT_EQ(deck.shape(cards5, 13)["paragraphs"][1]["runs"][0]["sz"].toInt(), 1500);

    // Comparison: both columns drawn, the empty one with one empty paragraph.
    EXPECT_EQ(deck.ids(comparison), (QList<int>{2, 10, 11, 12, 13, 14, 15, 90}));
    // The columns are 5181600 wide and 365760 apart, and the right one ends at 11460480, the same
    // right edge as the full-width boxes.
    EXPECT_EQ(box(deck.shape(comparison, 13)), "6278880 1920240 5181600 4160520");
    EXPECT_EQ(deck.shape(comparison, 13)["fill"].toString(), "0E2348");
    EXPECT_EQ(deck.shape(comparison, 12)["paragraphs"].toArray().size(), 3);
    EXPECT_EQ(deck.shape(comparison, 12)["paragraphs"][0]["marL"].toInt(), 285750);
    EXPECT_EQ(firstRun(deck.shape(comparison, 12))["colour"].toString(), kInk);
    EXPECT_EQ(firstRun(deck.shape(comparison, 14))["text"].toString(), "Sağ");
    EXPECT_EQ(firstRun(deck.shape(comparison, 14))["colour"].toString(), "A9C6FF");
    const QJsonArray right = deck.shape(comparison, 15)["paragraphs"].toArray();
    // Stops here on a wrong count, since the next line reads the first paragraph.
    ASSERT_EQ(right.size(), 1);
    EXPECT_TRUE(right[0]["runs"].toArray().isEmpty());
}
