/*
 * Runs PDF merging, shrinking and export to pictures or text on small generated PDFs, then opens
 * the results to count pages and read their text. Some tests go through the fixture's convert(),
 * which gathers outputs and errors, others call PdfConversion directly for a single result. Output
 * names depend on the language and on what already lies in the folder, so both are set up before a
 * conversion runs.
 */
#include "ConvertFixtures.h"

#include "convert/PdfConversion.h"

#include <QRandomGenerator>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace ConvertFixtures;

TEST_F(HomeTest, MergeJoinsPagesInOrderAndLeavesInputsAlone)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString a = pdf(dir + "/a.pdf", 2);
    const QString b = pdf(dir + "/b.pdf", 3);
    const QByteArray aBefore = bytes(a);
    const QByteArray bBefore = bytes(b);
    const Completion done = convert({a, b}, "merge");
    ASSERT_EQ(done.outputs, QStringList{dir + "/a merged.pdf"});
    EXPECT_TRUE(done.errors.isEmpty());
    EXPECT_EQ(pages(done.outputs.first()), 5);
    const auto doc = openPdf(done.outputs.first());
    EXPECT_TRUE(doc->page(1)->text(QRectF()).contains("Page 2"));
    // Pages count from 0 and an empty rectangle asks for the whole page's text: index 1 is the
    // last page of a, index 2 the first of b.
    EXPECT_TRUE(doc->page(2)->text(QRectF()).contains("Page 1")); // b's first page follows a's last
    EXPECT_EQ(bytes(a), aBefore);
    EXPECT_EQ(bytes(b), bBefore);
    EXPECT_TRUE(run("qpdf", {"--check", done.outputs.first()}).ok());

    // The suffix follows the language, so this merge gets a name of its own although "a
    // merged.pdf" is still there.
    setLanguage("tr");
    EXPECT_EQ(convert({a, b}, "merge").outputs, QStringList{dir + "/a birleşik.pdf"});
}

TEST_F(HomeTest, MergeOfALockedPdfSaysItMayBeLocked)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString a = pdf(dir + "/a.pdf", 1);
    const QString open = pdf(dir + "/open.pdf", 1);
    // A user password is needed just to open the file, so the merge can't read its pages.
    ASSERT_TRUE(run("qpdf", {"--encrypt", "user", "owner", "256", "--", open, dir + "/locked.pdf"}).ok());
    const QStringList before = listing(dir);
    // A locked PDF further down the list is named in the message; as the first input, below, it
    // gets the general wording.
    EXPECT_EQ(convert({a, dir + "/locked.pdf"}, "merge").errors,
              QStringList{"Couldn't open locked.pdf (it may be locked)."});
    EXPECT_EQ(convert({dir + "/locked.pdf", a}, "merge").errors,
              QStringList{"Couldn't open the PDF (it may be locked)."});
    EXPECT_EQ(listing(dir), before);
}

// Inputs are parsed from memory while they fit the bound and from their
// files after it; either way the pages come in order, and a FIFO named like
// a PDF fails at once instead of waiting for a writer.
TEST_F(HomeTest, MergeReadsFromMemoryOrFileAlike)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString a = pdf(dir + "/a.pdf", 2);
    const QString b = pdf(dir + "/b.pdf", 3);
    const qint64 aSize = bytes(a).size();
    // 0 has room for neither input, a's own size for a but not for both together, and the last is
    // the class's own limit.
    for (const qint64 inMemory : {qint64(0), aSize, PdfConversion::kMaxMergeInMemory}) {
        SCOPED_TRACE(inMemory);
        const Result<QString> made = PdfConversion::merge({a, b}, inMemory);
        ASSERT_TRUE(made) << qPrintable(made.error());
        EXPECT_EQ(pages(made.value()), 5);
        const auto doc = openPdf(made.value());
        EXPECT_TRUE(doc->page(2)->text(QRectF()).contains("Page 1"));
        EXPECT_TRUE(run("qpdf", {"--check", made.value()}).ok());
        // Clears the result so the next round starts from the same folder and the same free name.
        ASSERT_TRUE(QFile::remove(made.value()));
    }
    // Opening a FIFO to read normally blocks until someone opens it to write. Nobody does here, so
    // a merge that opened it that way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/pipe.pdf").constData(), 0600), 0);
    const Result<QString> piped = PdfConversion::merge({a, dir + "/pipe.pdf"});
    ASSERT_FALSE(piped);
    EXPECT_EQ(piped.error(), "Couldn't open pipe.pdf (it may be locked).");
}

TEST_F(HomeTest, ShrinkKeepsOnlyACopyBelowNinetyFivePercent)
{
    setLanguage("en");
    const QString dir = home.desktop();
    // A PDF that ghostscript wrote at screen quality has nothing left to give.
    const QString plain = pdf(home.root() + "/plain.pdf", 1);
    ASSERT_TRUE(run("gs", {"-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=pdfwrite", "-dPDFSETTINGS=/screen",
                           "-sOutputFile=" + dir + "/lean.pdf", plain})
                    .ok());
    const auto refused = PdfConversion::shrink(dir + "/lean.pdf");
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().toStdString(), "This PDF is already as small as it gets.");
    // The source plain.pdf lies outside this folder, so lean.pdf alone means that the rejected
    // copy was removed.
    EXPECT_EQ(listing(dir), QStringList{"lean.pdf"});

    // A page holding a large noisy photo shrinks a lot at screen quality.
    QImage noise(1600, 1600, QImage::Format_RGB32);
    // Random pixels hardly compress without loss, so the file starts large. 1600 pixels over 500
    // points are about 230 dpi, far above the 72 that screen quality aims for.
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb(random->bounded(256), random->bounded(256), random->bounded(256)));
    {
        QPdfWriter writer(dir + "/photo.pdf");
        // At 72 dpi one drawing unit is one point, so the photo covers 500 × 500 points. The end
        // of the block destroys the painter and then the writer, which completes the file before
        // it is shrunk.
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.drawImage(QRectF(0, 0, 500, 500), noise);
    }
    const auto kept = PdfConversion::shrink(dir + "/photo.pdf");
    ASSERT_EQ(output(kept), dir + "/photo small.pdf") << kept.error().toStdString();
    // Multiplied before dividing, since 95 / 100 alone would be 0 in whole numbers.
    EXPECT_LT(QFileInfo(output(kept)).size(), QFileInfo(dir + "/photo.pdf").size() * 95 / 100);
    EXPECT_EQ(pages(output(kept)), 1);
}

TEST_F(HomeTest, PagesBecomePicturesInAFolderOfTheirOwn)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString one = pdf(dir + "/one.pdf", 1, true, QSizeF(200, 100));
    const auto single = PdfConversion::convert(one, "png");
    // A single page becomes a picture beside the PDF; a folder is made when there are several.
    ASSERT_EQ(output(single), dir + "/one.png");
    EXPECT_EQ(QImage(output(single)).size(), QSize(400, 200)); // two pixels per point

    const QString three = pdf(dir + "/three.pdf", 3, true, QSizeF(100, 100));
    QDir().mkpath(dir + "/three pages"); // the name is taken
    const auto several = PdfConversion::convert(three, "jpg");
    ASSERT_EQ(output(several), dir + "/three pages 2");
    EXPECT_TRUE(several.value().note.isEmpty());
    // Three digits keep the names in page order when sorted: without the zeros, page 10 would come
    // before page 2.
    EXPECT_EQ(listing(output(several)), (QStringList{"Page 001.jpg", "Page 002.jpg", "Page 003.jpg"}));
    // The folder that was there first isn't filled or replaced; the new one got the number.
    EXPECT_TRUE(listing(dir + "/three pages").isEmpty());

    setLanguage("tr");
    // The folder and the files inside are both named in the chosen language.
    const auto turkish = PdfConversion::convert(three, "png");
    ASSERT_EQ(output(turkish), dir + "/three sayfaları");
    EXPECT_EQ(listing(output(turkish)).first(), "Sayfa 001.png");
}

TEST_F(HomeTest, PagesStopAtTwoHundredAndSaySo)
{
    setLanguage("en");
    const QString dir = home.desktop();
    // Three pages past the limit of 200. Tiny pages without text keep the 200 pictures quick to
    // draw.
    const QString many = pdf(dir + "/many.pdf", 203, false, QSizeF(20, 20));
    const Completion done = convert({many}, "jpg");
    ASSERT_EQ(done.outputs, QStringList{dir + "/many pages"});
    const QStringList files = listing(done.outputs.first());
    EXPECT_EQ(files.size(), 200);
    EXPECT_EQ(files.last(), "Page 200.jpg");
    // The folder is still delivered; the message arrives among the errors beside it and gives both
    // the limit and the real count.
    EXPECT_EQ(done.errors,
              QStringList{"many.pdf: Only the first 200 pages were turned into images; the PDF has 203 pages."});
}

TEST_F(HomeTest, PdfTextBecomesATextFileUnlessItIsAScan)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString text = pdf(dir + "/doc.pdf", 2);
    const auto txt = PdfConversion::convert(text, "txt");
    ASSERT_EQ(output(txt), dir + "/doc.txt");
    const QString written = QString::fromUtf8(bytes(output(txt)));
    EXPECT_TRUE(written.contains("Page 1 text") && written.contains("Page 2 text"));

    // Made without text, which is how a scanned page looks to the text export.
    const QString scan = pdf(dir + "/scan.pdf", 1, false);
    // Both text targets refuse such a PDF with the same message, instead of writing an empty
    // document.
    for (const QString key : {"txt", "docx"}) {
        const auto none = PdfConversion::convert(scan, key);
        EXPECT_FALSE(none.ok());
        EXPECT_EQ(none.error(), "This PDF has no selectable text (it may be scanned).");
    }
    EXPECT_FALSE(QFileInfo::exists(dir + "/scan.txt"));
}
