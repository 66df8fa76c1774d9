/*
 * Writes decks into the test home and reads the finished packages back, comparing their parts,
 * relationships and shapes with fixed expectations. Most cases go through write(), which returns
 * the deck as read; the last calls Slides::writePPTX itself to pass an awkward file name. The
 * cover is slide 1, so the first slide a case supplies is slide 2, and the relationship ids that
 * follow the slides move with their number.
 */
#include "DeckFixtures.h"

#include "documents/Slides.h"

#include <QFile>

using namespace PackageFixtures;

namespace {

// The presentation's expected relationships, as id, type and target. The master is rId1, slide n
// is rId(n + 1), and five fixed parts follow. For one slide that makes the slide rId2, presProps
// rId3 and the notes master rId7, the id the first test looks up.
QStringList presentationRels(int slides)
{
    QStringList out{"rId1 slideMaster slideMasters/slideMaster1.xml"};
    for (int n = 1; n <= slides; ++n)
        out << QStringLiteral("rId%1 slide slides/slide%2.xml").arg(n + 1).arg(n);
    out << QStringLiteral("rId%1 presProps presProps.xml").arg(slides + 2)
        << QStringLiteral("rId%1 viewProps viewProps.xml").arg(slides + 3)
        << QStringLiteral("rId%1 theme theme/theme1.xml").arg(slides + 4)
        << QStringLiteral("rId%1 tableStyles tableStyles.xml").arg(slides + 5)
        << QStringLiteral("rId%1 notesMaster notesMasters/notesMaster1.xml").arg(slides + 6);
    return out;
}

// The first relationship of a slide. A slide whose list holds nothing else has neither picture nor
// notes.
const QString kLayoutRel = QStringLiteral("rId1 slideLayout ../slideLayouts/slideLayout1.xml");

} // namespace

TEST_F(DeckTest, DeckWithoutSlidesIsTheCoverAlone)
{
    const ReadDeck deck = write({});
    ASSERT_EQ(deck.slideCount(), 1);
    EXPECT_EQ(deck.entries().first(), "[Content_Types].xml");
    EXPECT_EQ(deck.rels("ppt/_rels/presentation.xml.rels"), presentationRels(1));
    EXPECT_EQ(deck.doc["notesMasterId"].toString(), "rId7");
    // Slide ids start at 256, the lowest value the format permits, and each is paired with the
    // relationship that leads to its slide.
    EXPECT_EQ(deck.doc["slideIds"].toArray(), QJsonArray({QJsonArray{256, "rId2"}}));
    EXPECT_EQ(deck.rels("ppt/slides/_rels/slide1.xml.rels"), QStringList{kLayoutRel});
    // The jpeg type is declared only when the package holds a picture.
    EXPECT_FALSE(deck.doc["defaults"].toObject().contains("jpeg"));
    EXPECT_EQ(deck.rels("_rels/.rels"), (QStringList{"rId1 officeDocument ppt/presentation.xml",
                                                      "rId2 core-properties docProps/core.xml",
                                                      "rId3 extended-properties docProps/app.xml"}));
    EXPECT_EQ(deck.doc["overrides"].toVariant().toStringList(),
              (QStringList{"/ppt/presentation.xml", "/ppt/slideMasters/slideMaster1.xml",
                           "/ppt/slideLayouts/slideLayout1.xml", "/ppt/theme/theme1.xml", "/ppt/presProps.xml",
                           "/ppt/viewProps.xml", "/ppt/tableStyles.xml", "/docProps/core.xml", "/docProps/app.xml",
                           "/ppt/slides/slide1.xml", "/ppt/notesMasters/notesMaster1.xml", "/ppt/theme/theme2.xml"}));
    // The cover: dark, accent bar, white title at 54 pt, the subtitle in `soft`.
    EXPECT_EQ(deck.background(1), "0E2348");
    EXPECT_EQ(deck.ids(1), (QList<int>{2, 3, 4}));
    // Sizes are in hundredths of a point, so 5400 is 54 pt.
    EXPECT_EQ(firstRun(deck.shape(1, 3))["sz"].toInt(), 5400);
    EXPECT_EQ(firstRun(deck.shape(1, 4))["colour"].toString(), "A9C6FF");
}

TEST_F(DeckTest, PicturesAreNumberedCoverFirstAndUnreadableOnesLeftOut)
{
    Slides::Slide pictured = slide("maddeler", "Görselli", {"bir"});
    pictured.image = picture("slayt.png", 800, 450);

    // Without a cover photo the slide's picture is the first one and becomes image1; in the
    // covered deck below, the cover takes that number and pushes it to image2.
    const ReadDeck plain = write({pictured});
    EXPECT_EQ(plain.rels("ppt/slides/_rels/slide1.xml.rels"), QStringList{kLayoutRel});
    EXPECT_EQ(plain.rels("ppt/slides/_rels/slide2.xml.rels"),
              (QStringList{kLayoutRel, "rId2 image ../media/image1.jpeg"}));
    EXPECT_EQ(plain.doc["defaults"]["jpeg"].toString(), "image/jpeg");

    const ReadDeck covered = write({pictured}, picture("kapak.png", 1600, 900), "Foto: Ada");
    EXPECT_EQ(covered.rels("ppt/slides/_rels/slide1.xml.rels"),
              (QStringList{kLayoutRel, "rId2 image ../media/image1.jpeg"}));
    EXPECT_EQ(covered.rels("ppt/slides/_rels/slide2.xml.rels"),
              (QStringList{kLayoutRel, "rId2 image ../media/image2.jpeg"}));
    // Shapes are drawn in list order, so the photo (20), the shade (21) and the credit (22) have
    // to come before the bar and the texts, or they would cover them.
    EXPECT_EQ(covered.ids(1), (QList<int>{20, 21, 22, 2, 3, 4}));
    EXPECT_EQ(firstRun(covered.shape(1, 22))["text"].toString(), "Foto: Ada");
    EXPECT_EQ(covered.shape(1, 20)["embed"].toString(), "rId2");
    // Stored as JPEG whatever they were.
    QStringList media;
    // An entry reads name, method, size. Keeping the first two fields drops the size and leaves
    // method 0: stored without deflating.
    for (const QString& e : zipEntries(covered.path))
        if (e.startsWith("ppt/media/"))
            media << e.section(' ', 0, 1);
    EXPECT_EQ(media, (QStringList{"ppt/media/image1.jpeg 0", "ppt/media/image2.jpeg 0"}));
    // Both sources are named .png; the bytes ff d8 ff that open a JPEG show that the picture was
    // converted, not just renamed.
    EXPECT_EQ(python("import sys, zipfile\nprint(zipfile.ZipFile(sys.argv[1]).read('ppt/media/image2.jpeg')[:3].hex())",
                     {covered.path}),
              "ffd8ff");

    // Unreadable cover and slide pictures: a cover without photo or credit,
    // a slide without picture.
    const QString broken = home.write("pictures/bozuk.jpg", "not a picture at all");
    Slides::Slide missing = pictured;
    missing.image = home.root() + "/pictures/yok.png";
    Slides::Slide unreadable = pictured;
    unreadable.image = broken;
    // The two bad pictures use up no number: the good one on slide 4 is still image1. The missing
    // shapes 20 to 22 on the cover show that the credit goes together with the photo.
    const ReadDeck bad = write({missing, unreadable, pictured}, broken, "Foto: Ada");
    EXPECT_EQ(bad.ids(1), (QList<int>{2, 3, 4}));
    EXPECT_EQ(bad.rels("ppt/slides/_rels/slide2.xml.rels"), QStringList{kLayoutRel});
    EXPECT_EQ(bad.rels("ppt/slides/_rels/slide3.xml.rels"), QStringList{kLayoutRel});
    EXPECT_EQ(bad.rels("ppt/slides/_rels/slide4.xml.rels"),
              (QStringList{kLayoutRel, "rId2 image ../media/image1.jpeg"}));
}

TEST_F(DeckTest, CoverPhotoIsCroppedToSixteenByNine)
{
    // Crops are in thousandths of a percent per side. 800x600 needs a height of 450, so 75 of 600
    // go at top and bottom: 12.5 %, or 12500. 1000x500 needs a width of 888.9, so about 55.6 of
    // 1000 go left and right: 5.555 %, cut down to 5555. 1600x900 already fits and carries no
    // crop.
    const struct {
        int w, h;
        QJsonObject crop;
    } cases[] = {
        {800, 600, {{"t", 12500}, {"b", 12500}}},
        {1000, 500, {{"l", 5555}, {"r", 5555}}},
        {1600, 900, {}},
    };
    for (const auto& c : cases) {
        const ReadDeck deck = write({}, picture("kapak.png", c.w, c.h));
        const QJsonObject photo = deck.shape(1, 20);
        // The whole page in EMU, 914400 to the inch: 13.33 by 7.5 inches.
        EXPECT_EQ(box(photo), "0 0 12192000 6858000");
        EXPECT_EQ(photo["crop"].toObject(), c.crop) << c.w << "x" << c.h;
        // Both ends of the shade use the cover's background colour, so the photo fades towards the
        // page it lies on.
        EXPECT_EQ(deck.shape(1, 21)["stops"].toArray(),
                  (QJsonArray{QJsonArray{0, "0E2348", 35000}, QJsonArray{100000, "0E2348", 88000}}));
        // No credit given: no credit box.
        EXPECT_TRUE(deck.shape(1, 22).isEmpty());
    }
}

TEST_F(DeckTest, NotesPagesOnlyForSlidesWithSomethingToSay)
{
    Slides::Slide blank = slide("maddeler", "Boş notlar");
    // Notes made of white space alone count as none, so slide 2 gets no notes page.
    blank.notes = "  \n\t \n";
    Slides::Slide said = slide("maddeler", "Notlu");
    said.notes = "a\n\nb <&>";
    const ReadDeck deck = write({blank, said}, {}, {}, QString(50, u'k'));

    EXPECT_EQ(deck.rels("ppt/slides/_rels/slide2.xml.rels"), QStringList{kLayoutRel});
    // Notes use rId3 even though this slide has no picture to take rId2, and the page is numbered
    // after its slide: notesSlide3 exists without a notesSlide2.
    EXPECT_EQ(deck.rels("ppt/slides/_rels/slide3.xml.rels"),
              (QStringList{kLayoutRel, "rId3 notesSlide ../notesSlides/notesSlide3.xml"}));
    EXPECT_EQ(deck.rels("ppt/notesSlides/_rels/notesSlide3.xml.rels"),
              (QStringList{"rId1 notesMaster ../notesMasters/notesMaster1.xml", "rId2 slide ../slides/slide3.xml"}));
    EXPECT_FALSE(deck.doc["notes"].toObject().contains("2"));
    EXPECT_EQ(deck.doc["overrides"].toArray().last().toString(), "/ppt/notesSlides/notesSlide3.xml");

    const QJsonArray notes = deck.doc["notes"]["3"].toArray();
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0]["name"].toString(), "Slayt görüntüsü");
    const QJsonArray paragraphs = notes[1]["paragraphs"].toArray();
    // Each line is a paragraph, and the blank line between `a` and `b <&>` is kept as one with a
    // single empty run.
    ASSERT_EQ(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs[0]["text"].toString(), "a");
    EXPECT_EQ(paragraphs[1]["runs"].toArray().size(), 1);
    EXPECT_EQ(paragraphs[1]["text"].toString(), "");
    EXPECT_EQ(paragraphs[2]["text"].toString(), "b <&>");
    EXPECT_EQ(paragraphs[2]["runs"][0]["sz"].toInt(), 1400);

    // A title of 50 characters: 90 % of 54 pt on the cover.
    EXPECT_EQ(firstRun(deck.shape(1, 3))["sz"].toInt(), 4860);
}

TEST_F(DeckTest, AnExistingFileIsNeverReplaced)
{
    const QString mine = home.write("Desktop/Sunum.pptx", "the user's own deck");
    const ReadDeck first = write({slide("maddeler", "Bir")});
    const ReadDeck second = write({slide("maddeler", "İki")});
    // The plain name is taken, so the first deck becomes 2; that file then exists as well, and the
    // second deck moves on to 3.
    EXPECT_EQ(first.path, home.desktop() + "/Sunum 2.pptx");
    EXPECT_EQ(second.path, home.desktop() + "/Sunum 3.pptx");
    QFile in(mine);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), "the user's own deck");
}

TEST_F(DeckTest, BadInputStillGivesAValidPackage)
{
    QList<Slides::Slide> slides;
    const QString longTitle = QString("Çok uzun bir başlık <&\"> ").repeated(40);
    for (int i = 0; i < 40; ++i) {
        // The layouts repeat every 12 slides, the last name being an unknown one. Every third
        // slide has no title. Bullets go to every fourth, which always lands on `maddeler`,
        // `grafik` or `adimlar`.
        static const char* const layouts[] = {"maddeler", "bolum", "soz", "rakamlar", "grafik", "zaman",
                                              "kartlar", "karsilastirma", "adimlar", "foto", "kapanis", "bilinmez"};
        Slides::Slide s = slide(layouts[i % 12], i % 3 ? longTitle : QString());
        // Numbers a chart would have to scale: 400 nines exceed what a double can hold, 1e307 only
        // just fits, and then come negatives and nan. The control characters may not appear in XML
        // 1.0 at all.
        if (i % 4 == 0)
            s.bullets = {"x | " + QString(400, u'9'), "1e307 | 1" + QString(307, u'0'), "-5 | -5", "nan | nan",
                         QString(500, u'ğ'), "\x01\x02 kontrol \x07", "a\nb"};
        slides.append(s);
    }
    const auto written = Slides::writePPTX(QString(), QString(), slides, Slides::Theme::named({}), home.desktop(),
                                           "../ rapor/alt:ad*?\x01");
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    // The `../` and the slash in the name must not lead out of the desktop folder.
    EXPECT_EQ(QFileInfo(written.value()).dir().absolutePath(), QDir(home.desktop()).absolutePath());
    EXPECT_TRUE(QFileInfo(written.value()).fileName().endsWith("rapor alt ad.pptx"))
        << written.value().toStdString();
    const ReadDeck deck = read(written.value());
    EXPECT_EQ(deck.slideCount(), 41);
    // Set this variable to a folder to keep a copy of the deck for looking at by hand; the test's
    // result does not depend on it.
    const QByteArray keep = qgetenv("NOMLET_DECK_SHOTS");
    if (!keep.isEmpty())
        QFile::copy(written.value(), QString::fromLocal8Bit(keep) + "/hostile.pptx");
    // Every bar of the hostile chart stays on the page.
    for (const QJsonValue& shape : deck.shapes(6)) {
        EXPECT_GE(shape["y"].toInteger(), 0) << shape["id"].toInt();
        EXPECT_LE(shape["h"].toInteger(), 6858000) << shape["id"].toInt();
    }
}
