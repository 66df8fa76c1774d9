#include "ConvertFixtures.h"

#include "convert/ImageConversion.h"

#include <QImageReader>

#include <gtest/gtest.h>

using namespace ConvertFixtures;

TEST_F(HomeTest, ImagesToPdfUsesA4PagesTurnedByTheRatioRule)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QStringList images{
        image(dir + "/wide.png", 1000, 500),   // landscape
        image(dir + "/almost.png", 1000, 960), // 960 × 1.05 = 1008 is not below 1000: portrait
        image(dir + "/tiny.png", 100, 100),
    };
    const auto made = Converter::imagesToPDF(images);
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    const QString pdf = output(made);
    EXPECT_EQ(QFileInfo(pdf).fileName(), "wide and 2 more.pdf");
    ASSERT_EQ(pages(pdf), 3);
    const QSizeF landscape = pageSize(pdf, 0);
    const QSizeF portrait = pageSize(pdf, 1);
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
    const auto some = Converter::imagesToPDF({broken, good});
    ASSERT_TRUE(some.ok()) << some.error().toStdString();
    EXPECT_EQ(QFileInfo(output(some)).fileName(), "broken and 1 more.pdf");
    EXPECT_EQ(pages(output(some)), 1);

    const QStringList before = listing(dir);
    const auto none = Converter::imagesToPDF({broken});
    EXPECT_FALSE(none.ok());
    EXPECT_EQ(none.error(), "Couldn't open the image.");
    EXPECT_EQ(listing(dir), before); // nothing half-made left beside it
    EXPECT_EQ(Converter::imagesToPDF({}).error(), "No images.");
}

TEST_F(HomeTest, ShrinkKeepsTransparencyOnlyForTransparentPng)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString clear = image(dir + "/clear.png", 300, 200, QColor(255, 0, 0, 0));
    const QString opaque = image(dir + "/opaque.png", 300, 200);
    const QString big = image(dir + "/big.jpg", 5000, 1000);

    const auto a = ImageConversion::shrink(clear);
    ASSERT_EQ(output(a), dir + "/clear small.png");
    EXPECT_TRUE(QImage(output(a)).hasAlphaChannel());
    EXPECT_EQ(qAlpha(QImage(output(a)).pixel(10, 10)), 0);

    EXPECT_EQ(output(ImageConversion::shrink(opaque)), dir + "/opaque small.jpg");

    const auto c = ImageConversion::shrink(big);
    ASSERT_TRUE(c.ok()) << c.error().toStdString();
    EXPECT_EQ(QImageReader(output(c)).size(), QSize(2048, 410));

    // JPEG from a transparent PNG: white where it was transparent.
    const auto jpg = ImageConversion::convert(clear, "jpg");
    ASSERT_TRUE(jpg.ok()) << jpg.error().toStdString();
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
    ASSERT_EQ(back.size(), QSize(321, 157));
    const QColor mid = back.pixelColor(160, 78);
    EXPECT_NEAR(mid.red(), 200, 12);
    EXPECT_NEAR(mid.green(), 60, 12);
    EXPECT_NEAR(mid.blue(), 30, 12);

    const auto png = ImageConversion::convert(output(heic), "png");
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
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    const int length = payload.size() + 2;
    app1 += char(length >> 8);
    app1 += char(length & 0xFF);
    app1 += payload;
    QFile out(dir + "/turned.jpg");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(jpeg.left(2) + app1 + jpeg.mid(2));
    out.close();
    const auto png = ImageConversion::convert(dir + "/turned.jpg", "png");
    ASSERT_TRUE(png.ok()) << png.error().toStdString();
    EXPECT_EQ(QImageReader(output(png)).size(), QSize(20, 60));
}
