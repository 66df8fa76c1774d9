#include "DocumentFixtures.h"

#include "documents/DocumentFile.h"
#include "support/QtPrinting.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace DocumentFixtures;

namespace {

QString pdfinfo(const QString& pdf)
{
    return QString::fromUtf8(run("pdfinfo", {pdf}).stdoutBytes);
}

// Each picture's width and height on the page, in points, from its pixel
// size and the resolution pdfimages reports (whole dots per inch, so a point
// or two off).
QList<QSizeF> placedPictures(const QString& pdf)
{
    QList<QSizeF> sizes;
    const QStringList lines = QString::fromUtf8(run("pdfimages", {"-list", pdf}).stdoutBytes).split('\n');
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.simplified().split(' ');
        if (f.size() < 14 || f.at(2) == "smask")
            continue;
        const double w = f.at(3).toDouble() / f.at(12).toDouble() * 72;
        const double h = f.at(4).toDouble() / f.at(13).toDouble() * 72;
        sizes << QSizeF(w, h);
    }
    return sizes;
}

} // namespace

TEST_F(HomeTest, PdfIsA4AndCarriesTheText)
{
    const auto made = DocumentFile::pdf("<h1>Pazarlama Planı</h1><p>Merhaba <b>dünya</b> &amp; çay</p>"
                                        "<table><tr><th>Ay</th><th>Ciro</th></tr><tr><td>Ocak</td><td>1.250</td>"
                                        "</table><figcaption>Foto: Ada</figcaption>",
                                        home.desktop(), "Belge");
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    EXPECT_EQ(made.value(), home.desktop() + "/Belge.pdf");
    EXPECT_TRUE(pdfinfo(made.value()).contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)")))
        << pdfinfo(made.value()).toStdString();
    const QString text = QString::fromUtf8(run("pdftotext", {made.value(), "-"}).stdoutBytes);
    for (const char* words : {"Pazarlama Planı", "Merhaba dünya & çay", "Ocak", "Foto: Ada"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << '\n' << text.toStdString();

    // The text starts 56 points in from the left and the top.
    const QString box = QString::fromUtf8(run("pdftotext", {"-bbox", made.value(), "-"}).stdoutBytes);
    const auto first = QRegularExpression("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"").match(box);
    ASSERT_TRUE(first.hasMatch());
    EXPECT_NEAR(first.captured(1).toDouble(), 56, 3);
    EXPECT_NEAR(first.captured(2).toDouble(), 56, 8);
}

TEST_F(HomeTest, PdfPicturesFitTheBoxAndComeOnlyFromDataAddresses)
{
    const QString file = home.write("Pictures/gizli.png", encoded(picture(50, 50), "png"));
    const QString html = "<img src=\"" + dataAddress(2000, 1000) + "\"><p>orta</p>"
                         + "<img style=\"width:100px\" src=\"" + dataAddress(300, 200) + "\">"
                         + "<img src=\"" + dataAddress(300, 3000) + "\">"
                         + "<img src=\"" + file + "\"><img src=\"file://" + file + "\">";
    const auto made = DocumentFile::pdf(html, home.desktop(), "Resimli");
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    const QList<QSizeF> placed = placedPictures(made.value());
    const QList<QSizeF> expected = {{460, 230}, {460, 307}, {56, 560}};
    ASSERT_EQ(placed.size(), expected.size()) << run("pdfimages", {"-list", made.value()}).stdoutBytes.toStdString();
    for (qsizetype i = 0; i < placed.size(); ++i) {
        EXPECT_NEAR(placed.at(i).width(), expected.at(i).width(), 2) << i;
        EXPECT_NEAR(placed.at(i).height(), expected.at(i).height(), 2) << i;
    }
}

TEST_F(HomeTest, PdfOfLongTagSoupGetsPages)
{
    QString html = "<table><tr><td>açık tablo";
    for (int i = 0; i < 400; ++i)
        html += QString("<p>satır %1 <b>kalın <i>eğik").arg(i);
    const auto made = DocumentFile::pdf(html, home.desktop(), "Uzun");
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    const auto pages = QRegularExpression("Pages:\\s+(\\d+)").match(pdfinfo(made.value()));
    ASSERT_TRUE(pages.hasMatch());
    EXPECT_GT(pages.captured(1).toInt(), 3);
    EXPECT_TRUE(QString::fromUtf8(run("pdftotext", {made.value(), "-"}).stdoutBytes).contains("satır 399"));
}

TEST_F(HomeTest, DeepNestingGivesFilesQuickly)
{
    // Thirty tables inside each other would keep Qt's layout busy for hours.
    for (const QString& html : {QString("<table><tr><td>").repeated(30) + "iç",
                                QString("<div><ul><li><b>").repeated(50000) + "iç"}) {
        QElapsedTimer timer;
        timer.start();
        const auto pdf = DocumentFile::pdf(html, home.desktop(), "Derin");
        const auto docx = DocumentFile::make("docx", html, home.desktop(), "Derin");
        EXPECT_TRUE(pdf.ok() && docx.ok()) << html.left(40).toStdString();
        EXPECT_LT(timer.elapsed(), 120000) << html.left(40).toStdString(); // not hours
    }
    EXPECT_TRUE(QString::fromUtf8(run("pdftotext", {home.desktop() + "/Derin.pdf", "-"}).stdoutBytes).contains("iç"));
}

TEST_F(HomeTest, CsvStartsWithTheByteOrderMarkAndNeverReplaces)
{
    home.write("Desktop/Liste.csv", "mine");
    const auto made = DocumentFile::csv("ad,şehir\nAda,İzmir\nfoto:lake", home.desktop(), "Liste");
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    EXPECT_EQ(made.value(), home.desktop() + "/Liste 2.csv");
    QFile written(made.value());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "\xEF\xBB\xBF" + QString("ad,şehir\nAda,İzmir\nfoto:lake").toUtf8());
    QFile mine(home.desktop() + "/Liste.csv");
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "mine");
}

TEST_F(HomeTest, MakeWritesWordForDocxAndPdfOtherwise)
{
    const auto docx = DocumentFile::make("docx", "<p>a</p>", home.desktop(), "Belge");
    const auto pdf = DocumentFile::make("pdf", "<p>a</p>", home.desktop(), "Belge");
    ASSERT_TRUE(docx.ok() && pdf.ok());
    EXPECT_EQ(listing(home.desktop()), (QStringList{"Belge.docx", "Belge.pdf"}));
    const auto failed = DocumentFile::csv("x", home.root() + "/yok/klasör", "a");
    EXPECT_EQ(failed.error(), "Dosya yazılamadı.");
}
