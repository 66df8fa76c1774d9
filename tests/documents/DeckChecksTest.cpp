/*
 * Runs the self test's presentation checks and writes the sample deck, then reads the packages
 * back through DeckTest to see what really landed in them. The check lines are judged by position,
 * so their order is part of what is tested. They are run with everything in place, with the
 * picture missing and with a folder that cannot be made.
 */
#include "documents/DeckChecks.h"
#include "documents/SampleDeck.h"

#include "DeckFixtures.h"

TEST_F(DeckTest, SelfTestLinesPassOnAFreshFolderAndNameTheFailure)
{
    const QString folder = home.root() + "/Sunum";
    const QList<DeckChecks::Line> lines = DeckChecks::run(folder, picture("sunum-gorsel.png", 1400, 400));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].name, "Sunum: PowerPoint dosyası oluştu");
    EXPECT_EQ(lines[1].name, "Sunum: kapak + 2 slayt ve görsel dosyanın içinde");
    EXPECT_EQ(lines[2].name, "Sunum: aynı adda dosya varsa üstüne yazmıyor, yeni ad alıyor");
    EXPECT_EQ(lines[3].name, "Web sunumu: yazılar güvenli, konuşma notu var, sayfa internete bağlanamıyor");
    for (const DeckChecks::Line& line : lines)
        EXPECT_TRUE(line.passed) << line.name.toStdString();
    const ReadDeck deck = read(folder + "/Proje.pptx");
    // The ampersand and the angle brackets must come back as plain text, which shows that they
    // were escaped in the package's XML.
    EXPECT_EQ(firstRun(deck.shape(1, 3))["text"].toString(), "İklim & Gençler <test>");
    EXPECT_EQ(firstRun(deck.shape(2, 5))["text"].toString(), "Bir");

    // Without the picture the package lacks image1.jpeg: only that line fails.
    const QList<DeckChecks::Line> again = DeckChecks::run(home.root() + "/Yeni", home.root() + "/yok.png");
    EXPECT_TRUE(again[0].passed);
    EXPECT_FALSE(again[1].passed);
    EXPECT_TRUE(again[2].passed);

    // A folder that cannot be made: the first line carries the reason.
    const QString file = home.write("dosya", "x");
    // `file` is a regular file, so no folder can be made below it. The reason follows the dash in
    // the first line's name, hence the comparison by prefix.
    const QList<DeckChecks::Line> failed = DeckChecks::run(file + "/Sunum", {});
    EXPECT_FALSE(failed[0].passed);
    EXPECT_TRUE(failed[0].name.startsWith("Sunum: PowerPoint dosyası oluştu — ")) << failed[0].name.toStdString();
    EXPECT_FALSE(failed[1].passed);
    // The web deck needs no folder.
    EXPECT_TRUE(failed[3].passed);
}

TEST_F(DeckTest, SampleHasEveryLayoutOnceAndIsWrittenBesideAnOlderOne)
{
    const Slides::SampleDeck sample = Slides::sample();
    QStringList layouts;
    for (const Slides::Slide& s : sample.slides)
        layouts << s.layout;
    EXPECT_EQ(layouts, (QStringList{"maddeler", "bolum", "soz", "rakamlar", "karsilastirma", "adimlar", "grafik",
                                    "zaman", "kartlar", "foto", "kapanis"}));
    const auto first = Slides::writeSample(home.desktop());
    const auto second = Slides::writeSample(home.desktop());
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(QFileInfo(first.value()).fileName(), "ornek-sunum.pptx");
    EXPECT_EQ(QFileInfo(second.value()).fileName(), "ornek-sunum 2.pptx");
    const ReadDeck deck = read(first.value());
    // The cover is added to the 11 listed slides, 11 + 1 = 12, while there are 11 notes.
    EXPECT_EQ(deck.slideCount(), 12);
    EXPECT_EQ(deck.doc["notes"].toObject().size(), 11);
    EXPECT_EQ(deck.background(1), "0E2348");
}
