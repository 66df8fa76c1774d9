/*
 * Exercises the helpers that document writers share: finding and claiming a free file name,
 * preparing text for XML, lightening colours, turning pictures into JPEG data, fetching picture
 * data ahead of use, making a file name stem, and wording the answer given after a file was
 * created. Tests that need files write them through the home object of their fixture. The picture
 * tests convert a source file and then decode the returned bytes again, so they judge the real
 * picture and not just the size reported with it.
 */
#include "documents/Slides.h"

#include "platform/Defaults.h"
#include "privacy/ImageLoader.h"
#include "support/FakeOpener.h"
#include "support/Jpegs.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMutex>
#include <QSet>
#include <QUrl>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// One row of the naming test: what already occupies the desktop, then the stem and extension asked
// for, and the file name that should be chosen. All names are relative to the desktop folder.
struct Names {
    QStringList files;
    QStringList folders;
    QStringList danglingLinks;
    QString stem;
    QString ext;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Names.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Names& n, std::ostream* os)
{
    *os << n.stem.toStdString() << '.' << n.ext.toStdString() << " -> " << n.expected.toStdString();
}

class FreeURLTest : public HomeTest, public ::testing::WithParamInterface<Names> {};

// The plain name counts as the first, so numbering starts at 2, after a space: with "Rapor.xlsx"
// and "Rapor 2.xlsx" present the answer is "Rapor 3.xlsx". Candidates are tried in order from the
// plain name, not from the highest number in the folder.
TEST_P(FreeURLTest, takesFirstNameThatNamesNothing)
{
    const Names& c = GetParam();
    const QString dir = home.desktop();
    for (const QString& f : c.files)
        home.write("Desktop/" + f, "x");
    // A folder that carries a file's name blocks that name just as a file does.
    for (const QString& d : c.folders)
        QDir(dir).mkpath(d);
    // An existence check that follows links reports a dangling link as absent, so the name would
    // look free although a directory entry holds it. The assertion matters because without the
    // link the row would expect "Rapor 2.xlsx" for no reason.
    for (const QString& l : c.danglingLinks)
        ASSERT_TRUE(QFile::link(dir + "/nowhere/at/all", dir + '/' + l));

    EXPECT_EQ(Slides::freeURL(dir, c.stem, c.ext), dir + '/' + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeURLTest,
    ::testing::Values(Names{{}, {}, {}, "Sunum", "pptx", "Sunum.pptx"},
                      Names{{"Rapor.xlsx", "Rapor 2.xlsx"}, {}, {}, "Rapor", "xlsx", "Rapor 3.xlsx"},
                      Names{{}, {"Rapor.xlsx"}, {}, "Rapor", "xlsx", "Rapor 2.xlsx"},
                      Names{{}, {}, {"Rapor.xlsx"}, "Rapor", "xlsx", "Rapor 2.xlsx"},
                      Names{{"a.pdf", "a 2.pdf"}, {}, {}, "a", "pdf", "a 3.pdf"},
                      // A gap further up does not matter: the plain name is free.
                      Names{{"a 2.pdf"}, {}, {}, "a", "pdf", "a.pdf"},
                      // Other extensions of the same stem do not block it.
                      Names{{"a.docx"}, {}, {}, "a", "pdf", "a.pdf"}));

using ClaimFreeURLTest = HomeTest;

// Claiming creates an empty file, and that file is what makes the next call move on. Here
// "Sunum.pptx" is a file and "Sunum 2.pptx" a dangling link, so the first claim takes number 3 and
// the second, finding 3 in place, takes number 4.
TEST_F(ClaimFreeURLTest, createsEachNameOnceAndLeavesExistingFilesAlone)
{
    const QString dir = home.desktop();
    const QString existing = home.write("Desktop/Sunum.pptx", "kullanıcının dosyası");
    ASSERT_TRUE(QFile::link(dir + "/nowhere", dir + "/Sunum 2.pptx"));

    const auto first = Slides::claimFreeURL(dir, "Sunum", "pptx");
    const auto second = Slides::claimFreeURL(dir, "Sunum", "pptx");
    // Both results must hold a path before value() is read below.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first.value(), dir + "/Sunum 3.pptx");
    EXPECT_EQ(second.value(), dir + "/Sunum 4.pptx");
    for (const QString& p : {first.value(), second.value()}) {
        const QFileInfo info(p);
        // isFile() also accepts a link that leads to a file, so the second condition is needed to
        // show that the claimed entry is a file itself.
        EXPECT_TRUE(info.isFile() && !info.isSymLink()) << p.toStdString();
        EXPECT_EQ(info.size(), 0);
    }

    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QString("kullanıcının dosyası"));
    // Creating a file through the dangling link would have made its target, so the link has to be
    // passed over and stay a link.
    EXPECT_TRUE(QFileInfo(dir + "/Sunum 2.pptx").isSymLink());
}

// Writers racing for the same stem must each get a name of their own.
TEST_F(ClaimFreeURLTest, concurrentClaimsNeverShareAName)
{
    const QString dir = home.desktop();
    constexpr int kThreads = 8;
    constexpr int kEach = 15;
    // Both vectors get their full size before a thread starts, and each thread touches only the
    // elements at its own index. That is why no lock is needed; growing either vector while
    // threads run would break this.
    std::vector<QStringList> got(kThreads);
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // A failed claim is only counted here and judged on the main thread after the
                // join, so the other claims carry on.
                if (const auto p = Slides::claimFreeURL(dir, "Tablo", "xlsx"))
                    got[t] << p.value();
                else
                    ++failures[t];
            }
        });
    }
    // Joining before the checks ensures that every write to got and failures has happened before
    // they are read.
    for (auto& th : threads)
        th.join();

    QSet<QString> all;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], 0);
        for (const QString& p : got[t])
            all.insert(p);
    }
    // The set merges equal paths, so 8 × 15 = 120 entries mean that no name was handed out twice.
    // The folder count below shows that each claim also left its own file on disk.
    EXPECT_EQ(all.size(), kThreads * kEach);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), kThreads * kEach);
}

// In a missing folder no candidate name can be created, so the claim must end with an error text
// instead of counting through numbers without end.
TEST_F(ClaimFreeURLTest, stopsWithReasonWhenTheFolderIsMissing)
{
    const auto p = Slides::claimFreeURL(home.root() + "/yok", "Rapor", "csv");
    EXPECT_FALSE(p.ok());
    EXPECT_FALSE(p.error().isEmpty());
}

// Ampersands are escaped even where they already start an entity, so "&lt;" becomes "&amp;lt;": a
// text must pass through exactly once. Apostrophes stay as they are, so the result only fits
// attributes in double quotes. Of the control characters below 0x20 only tab, line feed and
// carriage return are kept, while 0x7F stays because XML 1.0 allows it.
TEST(SlidesXml, escapesAndDropsWhatXmlCannotCarry)
{
    // These two halves together form the emoji below. In the row that wraps the emoji in a loose
    // low and a loose high half, only the adjoining high-low pair in the middle may survive, so
    // pairing has to be decided from neighbours and not for each unit alone.
    const QString loneHigh(QChar(0xD83D));
    const QString loneLow(QChar(0xDE00));
    const QString emoji = QString::fromUtf8("😀");
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"a < b & c > \"d\"", "a &lt; b &amp; c &gt; &quot;d&quot;"},
        {"it's", "it's"},
        {"&lt;", "&amp;lt;"},
        {QString("a") + QChar(0) + "b" + QChar(0x0B) + "c" + QChar(0x0C) + "d", "abcd"},
        {"\t\n\r", "\t\n\r"},
        {QString("x") + QChar(0x7F) + QChar(0xE9), QString("x") + QChar(0x7F) + QChar(0xE9)},
        {QString("a") + QChar(0xFFFE) + "b" + QChar(0xFFFF) + "c", "abc"},
        {"a" + loneHigh + "b" + loneLow + "c" + loneHigh, "abc"},
        {loneLow + emoji + loneHigh + "<", emoji + "&lt;"},
        {"Bütçe 😀 ğ", "Bütçe 😀 ğ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Slides::xml(c.in), c.out) << c.in.toStdString();
}

// Each channel moves by the fraction of its distance to 255. For 7A (122) at 0.5 that is 122 +
// 66.5 = 188.5, rounded to 189, which is BD. Valid colours come back in upper case even at
// fraction 0, while malformed ones return unchanged. "0x7A55" and "+7A55E" are six characters long
// and could pass a lenient number parser, so every character must be checked as a hex digit.
TEST(SlidesTint, movesTowardsWhiteAndLeavesMalformedColoursAlone)
{
    const struct {
        QString in;
        double fraction;
        QString out;
    } cases[] = {
        {"7A55EE", 0.5, "BDAAF7"}, {"7A55EE", 0, "7A55EE"},   {"7A55EE", 1, "FFFFFF"},
        {"7a55ee", 0, "7A55EE"},   {"000000", 0.5, "808080"}, // 127.5 rounds away from zero
        {"#7A55EE", 0.5, "#7A55EE"}, {"GGGGGG", 0.5, "GGGGGG"}, {"0x7A55", 0.5, "0x7A55"},
        {"+7A55E", 0.5, "+7A55E"},   {"7A55E", 0.5, "7A55E"},   {"", 0.5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Slides::tint(c.in, c.fraction), c.out) << c.in.toStdString() << " by " << c.fraction;
}

using SlidesJpegTest = HomeTest;

// PNG keeps pixels exactly, so colour differences found later come from the conversion. The check
// is an EXPECT because GoogleTest's fatal ASSERT macros cannot be used in a function that returns
// a value.
QString savePng(const TestHome& home, const QString& name, const QImage& image)
{
    const QString path = home.pictures() + '/' + name;
    EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
    return path;
}

// The colours at the middles of the four quarters of `shown` are those of
// `full`, within `tolerance`.
void expectQuartersAlike(const QImage& shown, const QImage& full, int tolerance)
{
    // Each point is a fraction of the image's own size, so the two pictures may differ in scale
    // but must share their proportions. At 1600 pixels wide the samples lie at x 400 and 1200, far
    // from borders where scaling and compression mix colours.
    for (const QPoint quarter : {QPoint(1, 1), QPoint(3, 1), QPoint(1, 3), QPoint(3, 3)}) {
        const QColor want = full.pixelColor(full.width() * quarter.x() / 4, full.height() * quarter.y() / 4);
        const QColor got = shown.pixelColor(shown.width() * quarter.x() / 4, shown.height() * quarter.y() / 4);
        EXPECT_NEAR(got.red(), want.red(), tolerance);
        EXPECT_NEAR(got.green(), want.green(), tolerance);
        EXPECT_NEAR(got.blue(), want.blue(), tolerance);
    }
}

// The longer side is held to the limit and the other follows in proportion, rounded down but never
// below one pixel: 100 × 1600 / 4800 = 33.3 gives 33, and 1 × 1600 / 5000 = 0.32 still gives 1.
TEST_F(SlidesJpegTest, shrinksToTheLongerSideAndNeverEnlarges)
{
    const struct {
        int w, h, longest;
        int outW, outH;
    } cases[] = {
        {4000, 3000, 1600, 1600, 1200},
        {800, 600, 1600, 800, 600},
        {1, 5000, 1600, 1, 1600},
        {4800, 100, 1600, 1600, 33},
        {3000, 4000, 1400, 1050, 1400},
    };
    for (const auto& c : cases) {
        QImage img(c.w, c.h, QImage::Format_RGB32);
        img.fill(QColor(30, 120, 200));
        const QString path = savePng(home, QString("%1x%2.png").arg(c.w).arg(c.h), img);
        const auto j = Slides::jpeg(path, c.longest);
        ASSERT_TRUE(j) << c.w << "x" << c.h;
        EXPECT_EQ(j->width, c.outW);
        EXPECT_EQ(j->height, c.outH);
        // Decoding the bytes again shows that the encoded picture really has the size reported in
        // width and height.
        const QImage back = QImage::fromData(j->data, "JPEG");
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.size(), QSize(c.outW, c.outH));
    }
}

TEST_F(SlidesJpegTest, transparentAreasComeOutWhite)
{
    QImage img(64, 64, QImage::Format_ARGB32);
    // Transparent pixels here have black colour channels, and JPEG has no alpha. Simply dropping
    // alpha would turn the left half black, so the picture has to be laid over white first. The
    // right half is opaque black and must stay so.
    img.fill(Qt::transparent);
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x)
            img.setPixelColor(x, y, QColor(0, 0, 0));
    const auto j = Slides::jpeg(savePng(home, "seffaf.png", img));
    ASSERT_TRUE(j);
    const QImage back = QImage::fromData(j->data, "JPEG");
    ASSERT_FALSE(back.isNull());
    // Both samples keep 24 pixels away from the edge at x = 32, where compression smears black and
    // white together. The limits of 245 and 10 leave room for the remaining loss.
    const QColor left = back.pixelColor(8, 32);
    const QColor right = back.pixelColor(56, 32);
    EXPECT_GE(std::min({left.red(), left.green(), left.blue()}), 245);
    EXPECT_LE(std::max({right.red(), right.green(), right.blue()}), 10);
}

// A JPEG whose EXIF says "rotate 90° clockwise" (orientation 6): a 40×20
// picture stored sideways must come out 20×40.
TEST_F(SlidesJpegTest, followsExifOrientation)
{
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray plain;
    {
        // The inner scope ends the buffer before plain is taken apart below.
        QBuffer buf(&plain);
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(QImageWriter(&buf, "jpeg").write(img));
    }
    // The new segment is inserted right after these two opening bytes, so they have to be where
    // the splice expects them.
    ASSERT_TRUE(plain.startsWith("\xFF\xD8"));
    // The explicit lengths are needed because the literals contain zero bytes; without them each
    // would end at its first zero. "MM" announces big-endian order, so the values that follow are
    // written high byte first.
    const QByteArray tiff = QByteArray("MM\x00\x2A\x00\x00\x00\x08", 8)
                            + QByteArray("\x00\x01", 2)                          // one entry
                            + QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8) // Orientation, SHORT, 1
                            + QByteArray("\x00\x06\x00\x00", 4)                 // value 6
                            + QByteArray("\x00\x00\x00\x00", 4);                // no next IFD
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    // A JPEG segment's length counts its own two bytes but not the marker before them: 6 bytes of
    // heading and 26 of TIFF data make 32, so 34 is stored.
    const int len = payload.size() + 2;
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char(len >> 8)).append(char(len & 0xFF)).append(payload);
    const QByteArray rotated = plain.left(2) + app1 + plain.mid(2);
    const QString path = home.write("Pictures/yan.jpg", rotated);

    const auto j = Slides::jpeg(path);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->width, 20);
    EXPECT_EQ(j->height, 40);
}

// A photo is decoded at about the size it is shown, and the size asked of the
// decoder is of the photo as stored: a turned photo must still come out
// upright, whole and at the shown size, whether the decoder's own step lands
// on it (3200 → 1600) or falls short of a quick one (4800 → 2400 → 1600).
TEST_F(SlidesJpegTest, turnedPhotosAreDecodedAtTheSizeShown)
{
    // Orientations 5 to 8 swap the sides, and the limit applies to the upright picture. For 2400 ×
    // 1600 with orientation 5 that is 1600 × 2400, so the width becomes 1600 × 1600 / 2400 =
    // 1066.7, cut to 1066.
    const struct {
        QSize stored;
        int orientation;
        QSizeF shown;
    } cases[] = {
        {{3200, 1600}, 1, {1600, 800}}, {{3200, 1600}, 3, {1600, 800}}, {{3200, 1600}, 6, {800, 1600}},
        {{3200, 1600}, 8, {800, 1600}}, {{4800, 2400}, 6, {800, 1600}}, {{2400, 1600}, 5, {1066, 1600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1x%2 #%3").arg(c.stored.width()).arg(c.stored.height()).arg(c.orientation).toStdString());
        // Width and orientation together make the file name unique, so no row writes over the file
        // of another.
        const QString path = home.write(QString("Pictures/foto%1-%2.jpg").arg(c.stored.width()).arg(c.orientation),
                                        Jpegs::withOrientation(Jpegs::quarters(c.stored.width(), c.stored.height()),
                                                               c.orientation));
        const auto j = Slides::jpeg(path, 1600);
        ASSERT_TRUE(j);
        EXPECT_EQ(QSizeF(j->width, j->height), c.shown);
        const QImage shown = QImage::fromData(j->data, "JPEG");
        // The full-size picture from the general loader is the reference. Orientations 6 and 8
        // give the same size, so only the comparison by quarters can tell a turn in the wrong
        // direction.
        const QImage full = ImageLoader::fromFile(path);
        ASSERT_EQ(shown.size(), c.shown.toSize());
        expectQuartersAlike(shown, full, 24);
    }
}

// A JPEG is shrunk while it is decoded: whatever its coding, the colours
// are those of the general decoder at the size shown, its colour profile
// stays, and a file cut short still gives its picture (the rest grey).
TEST_F(SlidesJpegTest, jpegsShrunkWhileDecodedKeepTheirColours)
{
    // Two flat bands meet at row 450, while the sampled rows are 225 and 675, well inside each
    // band. Filling goes through scanLine because rows may be padded in memory.
    QImage grey(1200, 900, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        std::fill_n(grey.scanLine(y), grey.width(), uchar(y < 450 ? 60 : 200));
    QImage p3(1000, 800, QImage::Format_RGB32);
    p3.fill(QColor(200, 80, 40));
    // This only labels the pixels with the profile and converts nothing, so the stored numbers
    // stay 200, 80, 40.
    p3.setColorSpace(QColorSpace::DisplayP3);
    const QByteArray whole = Jpegs::quarters(2400, 1600);
    const auto encoded = [](const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        return bytes;
    };
    // The rows cover different routes through the decoder. 12900 / 8 = 1612.5 is just above the
    // limit of 1600, so a reduction to an eighth still needs a small second step, and the height
    // of 300 ends at 37. The picture of 300 × 200 must not be enlarged.
    const struct {
        const char* name;
        QByteArray bytes;
        QSize shown;
    } cases[] = {
        {"baseline", whole, {1600, 1066}},
        {"progressive", Jpegs::quarters(1800, 1200, true), {1600, 1066}},
        {"small, kept at its size", Jpegs::quarters(300, 200), {300, 200}},
        {"an eighth and a bit", Jpegs::quarters(12900, 300), {1600, 37}},
        {"grey", encoded(grey), {1200, 900}},
        {"with a colour profile", encoded(p3), {1000, 800}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home.write(QString("Pictures/%1.jpg").arg(c.name), c.bytes);
        const auto j = Slides::jpeg(path, 1600);
        ASSERT_TRUE(j);
        EXPECT_EQ(QSizeF(j->width, j->height), QSizeF(c.shown));
        const QImage shown = QImage::fromData(j->data, "JPEG");
        ASSERT_EQ(shown.size(), c.shown);
        const QImage full = ImageLoader::fromFile(path);
        // Equal colour spaces also make the comparison of raw colour values below a fair one.
        EXPECT_EQ(shown.colorSpace(), full.colorSpace());
        expectQuartersAlike(shown, full, 12);
    }

    const QString cut = home.write("Pictures/cut.jpg", whole.left(whole.size() / 2));
    const auto j = Slides::jpeg(cut, 1600);
    ASSERT_TRUE(j);
    const QImage shown = QImage::fromData(j->data, "JPEG");
    ASSERT_EQ(shown.size(), QSize(1600, 1066));
    // Rows are stored from top to bottom, so half of the bytes lose the lower part of the picture.
    // Row 1000 of 1066 lies deep in that part, where the decoder's mid grey of about 128 should
    // remain.
    const QColor lost = shown.pixelColor(1200, 1000);
    EXPECT_NEAR(lost.red(), 128, 10);
    EXPECT_NEAR(lost.blue(), 128, 10);
}

// A failed fetch is remembered like a successful one: b.png gives nothing and is not asked for
// again. Repeated and empty names in the list cause no call of their own.
TEST(SlidesPrefetched, asksEachListedFileOnceAndTheRestWhenTheyCome)
{
    // The loader may be entered from several threads at once, so it adds to the list under this
    // lock.
    QMutex lock;
    QStringList asked;
    const Slides::PictureData data = [&](const QString& file) -> std::optional<QString> {
        const QMutexLocker locker(&lock);
        asked << file;
        return file == "b.png" ? std::nullopt : std::optional<QString>("data:" + file);
    };
    const Slides::PictureData ready = Slides::prefetched({"a.jpg", "b.png", "a.jpg", "", "c.jpg"}, data);
    // The order of the calls is not fixed, hence the sorting. The list is read without the lock
    // from here on, so prefetched must have finished all its calls when it returns.
    asked.sort();
    EXPECT_EQ(asked, QStringList({"a.jpg", "b.png", "c.jpg"}));
    EXPECT_EQ(ready("a.jpg"), "data:a.jpg");
    EXPECT_EQ(ready("b.png"), std::nullopt);
    EXPECT_EQ(asked.size(), 3);
    // A file that was not listed is passed on to the loader at the moment it is wanted, which
    // brings the count to four.
    EXPECT_EQ(ready("d.jpg"), "data:d.jpg");
    EXPECT_EQ(asked.size(), 4);
    // An empty loader yields an empty function, so a caller can still test whether pictures are
    // available at all.
    EXPECT_FALSE(Slides::prefetched({"a.jpg"}, {}));
}

// Content that is no image, a file of zero bytes and a missing path all give an empty result; the
// .png or .jpg ending alone counts for nothing.
TEST_F(SlidesJpegTest, noPictureGivesNothing)
{
    EXPECT_FALSE(Slides::jpeg(home.write("Documents/not.png", "bu bir resim değil")));
    EXPECT_FALSE(Slides::jpeg(home.write("Documents/empty.jpg", "")));
    EXPECT_FALSE(Slides::jpeg(home.root() + "/yok.png"));
}

// Each forbidden character becomes one space, then the ends are trimmed, then leading dots go. The
// order shows in ". . .", where only the first dot is cut and the space behind it stays. If
// nothing is left, the fallback is used. The limit of 80 counts characters as a reader sees them,
// so 79 letters plus an accented e of two code units fit whole.
TEST(SlidesSafeStem, makesAFileNameStem)
{
    const QString accented = QString("e") + QChar(0x0301); // e + combining acute: one character
    // One such thumb is four UTF-16 units, so a cut by units could tear it apart; 80 of them take
    // 320 units.
    const QString thumbs = QString::fromUtf8("👍🏽");      // emoji + skin tone: one character
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"...", "Sunum"},
        {" \n\t ", "Sunum"},
        {". . .", " . ."},
        {".gizli rapor", "gizli rapor"},
        {"..gizli", "gizli"},
        {"Bölüm: Giriş", "Bölüm  Giriş"},
        {"a/b:c\\d?e%f*g|h\"i<j>k", "a b c d e f g h i j k"},
        {"  /Rapor/  ", "Rapor"},
        {QString(100, 'a'), QString(80, 'a')},
        {QString(79, 'a') + accented + "xyz", QString(79, 'a') + accented},
        {thumbs.repeated(100), thumbs.repeated(80)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Slides::safeStem(c.in, "Sunum"), c.out) << c.in.toStdString();
}

// The sentence takes only the file name from the path and says "on the desktop" whatever folder
// the path names. The opener is asked only if opening was requested, and receives a local file
// URL.
TEST(SlidesCreated, saysWhetherTheFileWasOpened)
{
    const QString path = "/tmp/nowhere/Bütçe.xlsx";
    FakeOpener opener;

    EXPECT_EQ(Slides::created(path, false, &opener), QString("Oluşturuldu: masaüstünde Bütçe.xlsx."));
    EXPECT_TRUE(opener.opened.isEmpty());

    EXPECT_EQ(Slides::created(path, true, &opener), QString("Oluşturuldu: masaüstünde Bütçe.xlsx ve açıldı."));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl::fromLocalFile(path));

    // A failing opener and a missing one lead to the same sentence as no request: the file was
    // still created, so the answer stays a success and just leaves out the opening.
    opener.works = false;
    EXPECT_EQ(Slides::created(path, true, &opener), QString("Oluşturuldu: masaüstünde Bütçe.xlsx."));
    EXPECT_EQ(Slides::created(path, true, nullptr), QString("Oluşturuldu: masaüstünde Bütçe.xlsx."));
}

using SlidesLangTagTest = HomeTest;

// The tag is worked out anew at each call, so a changed setting shows at once. The region comes
// from a fixed mapping: plain "pt" becomes Brazilian Portuguese.
TEST_F(SlidesLangTagTest, followsTheInterfaceLanguage)
{
    raw(Defaults::standard()).set("dil", "tr");
    EXPECT_EQ(Slides::langTag(), QString("tr-TR"));
    raw(Defaults::standard()).set("dil", "en");
    EXPECT_EQ(Slides::langTag(), QString("en-US"));
    raw(Defaults::standard()).set("dil", "pt");
    EXPECT_EQ(Slides::langTag(), QString("pt-BR"));
}

} // namespace
