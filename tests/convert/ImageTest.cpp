/*
 * Builds pictures under the fixture's home, runs them through the image and PDF converters, and
 * compares the results with what a second reader sees. PDFs are checked from three sides: qpdf for
 * structure, pdfimages for the embedded picture bytes, and a page rendered at 72 dpi, where one
 * pixel is one point, for place and colour. Language is set before any wording or localized file
 * name is compared. JPEG tests hinge on one split: an intact photo travels as its stored bytes,
 * while a damaged or CMYK one is decoded first.
 */
#include "ConvertFixtures.h"

#include "convert/ConvertTalk.h"
#include "convert/ImageConversion.h"
#include "documents/JpegHeader.h"
#include "convert/PicturePdf.h"
#include "privacy/ImageLoader.h"
#include "support/Jpegs.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <gtest/gtest.h>

using namespace ConvertFixtures;

TEST_F(HomeTest, ImagesToPdfUsesA4PagesTurnedByTheRatioRule)
{
    setLanguage("en");
    const QString dir = home.desktop();
    // A page lies on its side when height × 1.05 is below width. For wide.png that is 525 against
    // 1000, so landscape; for the square it is 105 against 100, so portrait.
    const QStringList images{
        image(dir + "/wide.png", 1000, 500),   // landscape
        image(dir + "/almost.png", 1000, 960), // 960 × 1.05 = 1008 is not below 1000: portrait
        image(dir + "/tiny.png", 100, 100),
    };
    const auto made = Converter::imagesToPDF(images);
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    const QString pdf = output(made);
    // The name comes from the first picture plus the count of the others: three inputs give "and 2
    // more".
    EXPECT_EQ(QFileInfo(pdf).fileName(), "wide and 2 more.pdf");
    ASSERT_EQ(pages(pdf), 3);
    const QSizeF landscape = pageSize(pdf, 0);
    const QSizeF portrait = pageSize(pdf, 1);
    // A4 is 210 × 297 mm; divided by 25.4 and multiplied by 72 that is 595.28 × 841.89 points.
    EXPECT_NEAR(landscape.width(), 841.89, 0.01);
    EXPECT_NEAR(landscape.height(), 595.28, 0.01);
    EXPECT_NEAR(portrait.width(), 595.28, 0.01);
    EXPECT_NEAR(portrait.height(), 841.89, 0.01);
    EXPECT_TRUE(run("qpdf", {"--check", pdf}).ok());
    const auto doc = openPdf(pdf);
    EXPECT_EQ(doc->info("Creator"), "Nomlet");

    // A 100 × 100 picture is not enlarged: rendered at 1 px per point it
    // covers a centred 100 × 100 square, white round it.
    const auto page = doc->page(2);
    const QImage shot = page->renderToImage(72, 72);
    // The picture reaches 50 pixels to either side of the centre, so an offset of 45 still hits it
    // and one of 60 lands on the white page.
    const QPoint centre(shot.width() / 2, shot.height() / 2);
    EXPECT_NEAR(QColor(shot.pixel(centre)).blue(), 200, 3);
    EXPECT_EQ(QColor(shot.pixel(centre + QPoint(60, 0))), QColor(Qt::white));
    EXPECT_NE(QColor(shot.pixel(centre + QPoint(45, 0))), QColor(Qt::white));
}

TEST_F(HomeTest, ImagesToPdfSkipsUnreadablePicturesAndFailsWithoutAny)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString good = image(dir + "/good.png", 50, 50);
    const QString broken = home.write("Desktop/broken.png", "not a picture");
    // A JPEG that ends before its picture is no page either.
    const QString cut = home.write("Desktop/cut.jpg", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\0", 11));
    const auto some = Converter::imagesToPDF({broken, cut, good});
    ASSERT_TRUE(some.ok()) << some.error().toStdString();
    // The name counts the pictures asked for, skipped ones included, so it says three although a
    // single page was made.
    EXPECT_EQ(QFileInfo(output(some)).fileName(), "broken and 2 more.pdf");
    EXPECT_EQ(pages(output(some)), 1);

    // Listed after the first conversion, so that whatever it left behind is in both listings and a
    // difference can come from the failed run alone.
    const QStringList before = listing(dir);
    const auto none = Converter::imagesToPDF({broken});
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.error(), "Couldn't open the image.");
    EXPECT_EQ(listing(dir), before); // nothing half-made left beside it
    // An empty list has its own message, distinct from the one for pictures that can't be opened.
    EXPECT_EQ(Converter::imagesToPDF({}).error(), "No images.");
}

TEST_F(HomeTest, ShrinkKeepsTransparencyOnlyForTransparentPng)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString clear = image(dir + "/clear.png", 300, 200, QColor(255, 0, 0, 0));
    const QString opaque = image(dir + "/opaque.png", 300, 200);
    const QString big = image(dir + "/big.jpg", 5000, 1000);

    // Full transparency has to survive, so the small copy stays a PNG; the opaque PNG below has
    // none to lose and becomes a JPEG.
    const auto a = ImageConversion::shrink(clear);
    ASSERT_EQ(output(a), dir + "/clear small.png");
    EXPECT_TRUE(QImage(output(a)).hasAlphaChannel());
    EXPECT_EQ(qAlpha(QImage(output(a)).pixel(10, 10)), 0);

    EXPECT_EQ(output(ImageConversion::shrink(opaque)), dir + "/opaque small.jpg");

    const auto c = ImageConversion::shrink(big);
    ASSERT_TRUE(c.ok()) << c.error().toStdString();
    // The longer side is brought down to 2048 and the other follows: 1000 × 2048 / 5000 = 409.6,
    // rounded to 410.
    EXPECT_EQ(QImageReader(output(c)).size(), QSize(2048, 410));

    // JPEG from a transparent PNG: white where it was transparent.
    const auto jpg = ImageConversion::convert(clear, "jpg");
    ASSERT_TRUE(jpg.ok()) << jpg.error().toStdString();
    // The source is red with alpha 0. Merely dropping the alpha would show that hidden red, or
    // black, so the green and blue checks are what prove the blend onto white.
    const QColor corner = QImage(output(jpg)).pixelColor(5, 5);
    EXPECT_GT(corner.red(), 250);
    EXPECT_GT(corner.green(), 250);
    EXPECT_GT(corner.blue(), 250);
}

TEST_F(HomeTest, FormatChangesRoundTripThroughHeicAndTiff)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString source = image(dir + "/photo.png", 321, 157, QColor(200, 60, 30)); // odd sides on purpose
    const auto heic = ImageConversion::convert(source, "heic");
    ASSERT_EQ(output(heic), dir + "/photo.heic") << heic.error().toStdString();
    const QImage back = ImageConversion::load(output(heic));
    // HEIC commonly stores colour at half resolution in even sizes, so an odd side is where
    // padding or cropping would show, as 322 or 320 instead of 321.
    ASSERT_EQ(back.size(), QSize(321, 157));
    // Sampled at the middle, with a tolerance of 12 because the encoding is lossy.
    const QColor mid = back.pixelColor(160, 78);
    EXPECT_NEAR(mid.red(), 200, 12);
    EXPECT_NEAR(mid.green(), 60, 12);
    EXPECT_NEAR(mid.blue(), 30, 12);

    const auto png = ImageConversion::convert(output(heic), "png");
    // The source photo.png still stands beside it, so the new PNG takes the next free name instead
    // of overwriting it. No photo.tiff exists yet, so that one keeps the plain name.
    ASSERT_EQ(output(png), dir + "/photo 2.png");
    const auto tiff = ImageConversion::convert(source, "tiff");
    ASSERT_EQ(output(tiff), dir + "/photo.tiff");
    EXPECT_EQ(QImage(output(tiff)).size(), QSize(321, 157));
}

TEST_F(HomeTest, OrientationFlagGivesAnUprightPicture)
{
    setLanguage("en");
    // A 60 × 20 JPEG whose EXIF says "rotate 90° clockwise" is 20 × 60.
    const QString dir = home.desktop();
    const QString plain = image(dir + "/raw.jpg", 60, 20);
    const QByteArray jpeg = bytes(plain);
    // APP1 Exif segment, little-endian TIFF, one IFD entry: Orientation = 6.
    const QByteArray tiff = QByteArray("II*\0\x08\0\0\0", 8) + QByteArray("\x01\0", 2)
                            + QByteArray("\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 12) + QByteArray(4, '\0');
    // The pieces carry explicit lengths because the literals contain zero bytes, at which a plain
    // C string would end.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    // A JPEG segment's length counts its own two bytes but not the marker. Here the payload is 6 +
    // 26 = 32 bytes, so 34 is written, high byte first although the TIFF part inside is
    // little-endian.
    const int length = payload.size() + 2;
    app1 += char(length >> 8);
    app1 += char(length & 0xFF);
    app1 += payload;
    QFile out(dir + "/turned.jpg");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The first two bytes are the start-of-image marker, which must stay in front; the new segment
    // goes directly after it.
    out.write(jpeg.left(2) + app1 + jpeg.mid(2));
    // Closing flushes the data to disk before the converter opens the file by its path.
    out.close();
    const auto png = ImageConversion::convert(dir + "/turned.jpg", "png");
    ASSERT_TRUE(png.ok()) << png.error().toStdString();
    // QImageReader::size() gives the stored size without applying an orientation, so 20 × 60 means
    // that the pixels themselves were turned, not just flagged.
    EXPECT_EQ(QImageReader(output(png)).size(), QSize(20, 60));
}

namespace {

// The JPEG files pdfimages -j gives back from `pdf`, by their bytes.
QSet<QByteArray> extractedJpegs(const QString& pdf, const QString& folder)
{
    // pdfimages writes to the prefix it is given but doesn't create the folder.
    QDir().mkpath(folder);
    EXPECT_TRUE(run("pdfimages", {"-j", pdf, folder + "/x"}).ok());
    // A set, because pdfimages numbers its files and knows nothing of the original names: callers
    // match by content. Pictures it writes in other formats miss the *.jpg filter, so a decoded
    // photo doesn't turn up here.
    QSet<QByteArray> found;
    for (const QString& name : QDir(folder).entryList({"x-*.jpg"}, QDir::Files))
        found.insert(bytes(folder + '/' + name));
    return found;
}

// Overwrites what is at `path` and returns it, so a call can stand in a list of inputs. The file
// is closed when the function returns, hence complete before a caller reads it.
QString save(const QString& path, const QByteArray& data)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    return path;
}

} // namespace

TEST_F(HomeTest, JpegPhotosGoIntoThePdfAsTheirOwnBytes)
{
    setLanguage("en");
    const QString dir = home.desktop();
    // One channel per pixel, so the JPEG is grey and must show up as gray in the PDF's picture
    // list below.
    QImage grey(120, 90, QImage::Format_Grayscale8);
    grey.fill(90);
    grey.save(dir + "/grey.jpg", "JPEG", 90);
    QImage wide(640, 400, QImage::Format_RGB32);
    wide.fill(QColor(200, 80, 40));
    wide.setColorSpace(QColorSpace::DisplayP3); // written into the file as an ICC profile
    wide.save(dir + "/p3.jpg", "JPEG", 90);
    const QStringList photos{
        save(dir + "/baseline.jpg", Jpegs::quarters(900, 600)),
        save(dir + "/progressive.jpg", Jpegs::quarters(300, 500, true)),
        dir + "/grey.jpg",
        dir + "/p3.jpg",
    };
    const auto made = Converter::imagesToPDF(photos);
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    const QString pdf = output(made);
    EXPECT_TRUE(run("qpdf", {"--check", pdf}).ok());
    ASSERT_EQ(pages(pdf), 4);
    // 600 × 1.05 = 630 is below 900, so the baseline photo lies on its side; the 300 × 500 one
    // stands upright.
    EXPECT_NEAR(pageSize(pdf, 0).width(), 841.89, 0.01);
    EXPECT_NEAR(pageSize(pdf, 1).width(), 595.28, 0.01);

    const QSet<QByteArray> extracted = extractedJpegs(pdf, home.root() + "/extracted");
    // The sum bounds the PDF's size: four photos may add at most 4 × 4096 = 16384 bytes, which
    // leaves no room for a second, decoded copy of them.
    qint64 photoBytes = 0;
    for (const QString& photo : photos) {
        EXPECT_TRUE(extracted.contains(bytes(photo))) << photo.toStdString();
        photoBytes += QFileInfo(photo).size();
    }
    // The profile is the file's own, not Qt's DeviceRGB guess.
    const QString list = out("pdfimages", {"-list", pdf});
    // The spaces round the word make it match a whole column of the table instead of part of
    // another word.
    EXPECT_TRUE(list.contains(" icc ")) << list.toStdString();
    EXPECT_TRUE(list.contains(" gray ")) << list.toStdString();
    // The pages, the frame and the shared parts cost a few kilobytes each.
    EXPECT_LE(QFileInfo(pdf).size(), photoBytes + 4 * 4096);
}

// Every EXIF orientation, in both byte orders, and two values that are none:
// the page shows the photo as the decoder turns it, though it carries the
// bytes as stored.
TEST_F(HomeTest, ThePageTurnsAJpegAsItsOrientationSays)
{
    setLanguage("en");
    const QByteArray stored = Jpegs::quarters(160, 80);
    // 1 to 8 are the defined values; 0 and 9 fall outside and must leave the photo as stored. The
    // last argument of withOrientation() alternates with even and odd, so both byte orders come up
    // along the loop.
    for (int orientation = 0; orientation <= 9; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString photo = save(home.desktop() + QString("/turned%1.jpg").arg(orientation),
                                   Jpegs::withOrientation(stored, orientation, orientation % 2 == 0));
        const auto made = Converter::imagesToPDF({photo});
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
        const QString pdf = output(made);
        // A folder per round, since files extracted in an earlier round could otherwise satisfy
        // the check.
        EXPECT_TRUE(extractedJpegs(pdf, home.root() + QString("/x%1").arg(orientation)).contains(bytes(photo)));

        const QImage upright = ImageLoader::fromFile(photo);
        // Orientations 5 to 8 swap the sides, so 160 × 80 becomes 80 × 160 and the page has to
        // turn upright too.
        const bool turned = orientation >= 5 && orientation <= 8;
        ASSERT_EQ(upright.size(), turned ? QSize(80, 160) : QSize(160, 80));
        const QSizeF page = pageSize(pdf, 0);
        EXPECT_EQ(page.width() > page.height(), !turned);
        // At 72 dpi a point is a pixel, and the photo is not scaled.
        const auto doc = openPdf(pdf);
        const QImage shot = doc->page(0)->renderToImage(72, 72);
        // Where a centred photo begins. On a landscape page that is (841.89 − 160) / 2 = 340.9
        // across and (595.28 − 80) / 2 = 257.6 down.
        const QPointF origin((page.width() - upright.width()) / 2, (page.height() - upright.height()) / 2);
        // Samples the middle of each quarter, for an unturned photo (40, 20), (120, 20), (40, 60)
        // and (120, 60), so rounding to whole pixels can't cross into a neighbouring quarter.
        for (const QPoint quarter : {QPoint(1, 1), QPoint(3, 1), QPoint(1, 3), QPoint(3, 3)}) {
            const QPoint at(upright.width() * quarter.x() / 4, upright.height() * quarter.y() / 4);
            const QColor want = upright.pixelColor(at);
            const QColor got = shot.pixelColor((origin + at).toPoint());
            EXPECT_NEAR(got.red(), want.red(), 40) << at.x() << "," << at.y();
            EXPECT_NEAR(got.green(), want.green(), 40) << at.x() << "," << at.y();
            EXPECT_NEAR(got.blue(), want.blue(), 40) << at.x() << "," << at.y();
        }
    }
}

TEST_F(HomeTest, PicturesAPdfCannotCarryAsTheyAreAreDecodedOnce)
{
    setLanguage("en");
    const QString cmyk = home.desktop() + "/cmyk.jpg";
    ASSERT_TRUE(QFile::copy(NOMLET_TEST_DATA_DIR "/cmyk.jpg", cmyk));
    const QString png = image(home.desktop() + "/screen.png", 300, 200, QColor(30, 160, 90));
    const auto made = Converter::imagesToPDF({cmyk, png});
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    const QString pdf = output(made);
    EXPECT_TRUE(run("qpdf", {"--check", pdf}).ok());
    ASSERT_EQ(pages(pdf), 2);
    const QString list = out("pdfimages", {"-list", pdf});
    // The CMYK photo must have been converted on its way in, not embedded with its four channels.
    EXPECT_FALSE(list.contains("cmyk")) << list.toStdString();
    const auto doc = openPdf(pdf);
    for (int i = 0; i < 2; ++i) {
        const QImage decoded = ImageLoader::fromFile(i == 0 ? cmyk : png);
        const QImage shot = doc->page(i)->renderToImage(72, 72);
        // The picture is centred on its page, so both middles show the same spot and no offset has
        // to be worked out.
        const QColor want = decoded.pixelColor(decoded.width() / 2, decoded.height() / 2);
        const QColor got = shot.pixelColor(shot.width() / 2, shot.height() / 2);
        EXPECT_NEAR(got.red(), want.red(), 12) << i;
        EXPECT_NEAR(got.green(), want.green(), 12) << i;
        EXPECT_NEAR(got.blue(), want.blue(), 12) << i;
    }
}

// The photo's bytes are read again when the PDF is written: a photo changed
// in between must not end up as a page with the old one's size and colours.
TEST_F(HomeTest, APhotoChangedBeforeThePdfIsWrittenFailsIt)
{
    const QString photo = save(home.desktop() + "/photo.jpg", Jpegs::quarters(200, 100));
    const auto picture = PicturePdf::prepare(photo, home.root() + "/scratch");
    ASSERT_TRUE(picture);
    // DCTDecode is the PDF filter for JPEG data: the picture was prepared to go in as stored
    // bytes, which is the case where the file is read again later.
    EXPECT_EQ(picture->filter, "/DCTDecode");
    // Writing once with the photo untouched shows that the second write fails because of the
    // change and not because of the prepared picture.
    EXPECT_TRUE(PicturePdf::write({*picture}, home.root() + "/before.pdf"));

    // Same path, sides swapped from 200 × 100 to 100 × 200, so the prepared size no longer fits
    // the file.
    save(photo, Jpegs::quarters(100, 200)); // another photo in its place
    EXPECT_FALSE(PicturePdf::write({*picture}, home.root() + "/after.pdf"));
}

// Whether a JPEG's scans are whole, read on from where its header ends.
TEST(JpegHeaderTest, ARestIsWholeOnlyWithDataInEveryScanAndTheEndMarker)
{
    const QByteArray whole = Jpegs::quarters(64, 48);
    const QByteArray progressive = Jpegs::quarters(64, 48, true);
    // FF DA opens a scan. Inside compressed data an FF byte is followed by a zero or a restart
    // marker, so this pair can't occur there by chance.
    const qsizetype scan = whole.indexOf(QByteArray("\xFF\xDA", 2));
    ASSERT_GT(scan, 0);
    // The two length bytes are big-endian and count themselves but not the marker, hence the extra
    // 2: a three-colour scan says 12 and takes up 14. The casts keep bytes above 127 from turning
    // negative where char is signed.
    const int scanHeader = 2 + (uchar(whole[scan + 2]) << 8 | uchar(whole[scan + 3]));
    // Ends just before the first byte of compressed data; with an end marker put behind it, this
    // becomes the case of a scan that holds nothing.
    const QByteArray headerOnly = whole.left(scan + scanHeader);
    const struct {
        const char* name;
        QByteArray bytes;
        bool whole;
    } cases[] = {
        {"whole", whole, true},
        {"progressive, several scans", progressive, true},
        {"padded after its end", whole + QByteArray(300, '\0'), true},
        {"cut in its scan", whole.left(scan + (whole.size() - scan) / 2), false},
        {"cut between progressive scans", progressive.left(progressive.lastIndexOf(QByteArray("\xFF\xDA", 2))), false},
        {"without its end marker", whole.chopped(2), false},
        {"an empty scan", headerOnly + QByteArray("\xFF\xD9", 2), false},
        {"the fixture", bytes(NOMLET_TEST_DATA_DIR "/truncated.jpg"), false},
    };
    for (const auto& c : cases) {
        // QBuffer wants a pointer to a modifiable array, and the cases are const.
        QByteArray data = c.bytes;
        QBuffer buffer(&data);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        // read() has to run first: it leaves the buffer at the end of the header, and
        // restIsWhole() goes on from that position.
        ASSERT_TRUE(JpegHeader::read(buffer)) << c.name;
        EXPECT_EQ(JpegHeader::restIsWhole(buffer), c.whole) << c.name;
    }
}

// A JPEG cut short goes in decoded (its missing part grey), never as its
// bytes, and the card names it; the other photos keep theirs.
TEST_F(HomeTest, ADamagedJpegIsDecodedAndTheCardSaysSo)
{
    setLanguage("en");
    const QString cut = home.desktop() + "/cut.jpg";
    ASSERT_TRUE(QFile::copy(NOMLET_TEST_DATA_DIR "/truncated.jpg", cut));
    const QString photo = save(home.desktop() + "/photo.jpg", Jpegs::quarters(200, 100));

    const Completion report = convert({cut, photo}, "pdf");
    // Damage is reported as a note, not as an error: the PDF is still made and holds both
    // pictures.
    EXPECT_TRUE(report.errors.isEmpty()) << report.errors.join('\n').toStdString();
    EXPECT_EQ(report.notes, QStringList{"A picture was damaged: cut.jpg"});
    ASSERT_EQ(report.outputs.size(), 1);
    const QString pdf = report.outputs.first();
    EXPECT_TRUE(run("qpdf", {"--check", pdf}).ok());
    ASSERT_EQ(pages(pdf), 2);
    const QSet<QByteArray> extracted = extractedJpegs(pdf, home.root() + "/extracted");
    EXPECT_FALSE(extracted.contains(bytes(cut)));
    EXPECT_TRUE(extracted.contains(bytes(photo)));
    // The top of the picture as it was, the lost bottom grey.
    const QImage decoded = ImageLoader::fromFile(cut);
    // The temporary document lives until the end of the whole expression, so the page is rendered
    // while its document still exists.
    const QImage shot = openPdf(pdf)->page(0)->renderToImage(72, 72);
    const QPoint origin((shot.width() - decoded.width()) / 2, (shot.height() - decoded.height()) / 2);
    // One point near the top, where the data survived, and one lower down in the lost part.
    for (const QPoint at : {QPoint(48, 4), QPoint(48, 60)}) {
        const QColor want = decoded.pixelColor(at);
        const QColor got = shot.pixelColor(origin + at);
        EXPECT_NEAR(got.red(), want.red(), 16) << at.y();
        EXPECT_NEAR(got.blue(), want.blue(), 16) << at.y();
    }
    // The loop compares the page with the decoder and would pass if both were wrong alike, so the
    // grey is checked on its own: 128 is the middle of 0 to 255.
    const QColor lost = decoded.pixelColor(48, 60);
    EXPECT_NEAR(lost.red(), 128, 8);
    EXPECT_NEAR(lost.green(), 128, 8);

    // Alone, and through the card's title.
    const Converter::Report alone = Converter::convertNow({cut}, "pdf");
    EXPECT_TRUE(alone.errors.isEmpty());
    EXPECT_EQ(alone.notes, QStringList{"A picture was damaged: cut.jpg"});
    // A note takes the title's place; without one, the single output's name is the title.
    EXPECT_EQ(ConvertTalk::cardTitle({"cut.pdf"}, alone.notes), "A picture was damaged: cut.jpg");
    EXPECT_EQ(ConvertTalk::cardTitle({"photo.pdf"}, {}), "photo.pdf");
    // One damaged picture is named, as above, while several are counted.
    EXPECT_EQ(ImageConversion::damagedNote({"a.jpg", "b.jpg"}), "2 pictures were damaged");
}
