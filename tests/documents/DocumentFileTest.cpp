/*
 * Makes PDF, Word and CSV files from small inputs and judges them from outside. The poppler tools
 * report page size, text, word positions and picture resolution, and also draw the pages so that
 * coloured pictures can be found by their pixels. Helpers turn that output into sizes, rows and
 * lines of text, in points or in pixels at one per point, so the numbers can be compared directly.
 * The files go to the private home's desktop, where a name that is already taken matters for the
 * result.
 */
#include "DocumentFixtures.h"

#include "documents/DocumentFile.h"
#include "support/QtPrinting.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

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
    // The size on the page is pixels / dots per inch * 72: a picture 2000 pixels wide reported at
    // 313 dpi is 2000 / 313 * 72, about 460 points.
    QList<QSizeF> sizes;
    const QStringList lines = QString::fromUtf8(run("pdfimages", {"-list", pdf}).stdoutBytes).split('\n');
    // The first two lines are the table's heading and its rule.
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.simplified().split(' ');
        // Skips the empty piece after the last line feed as well as the soft masks, which
        // pdfimages lists as rows of their own although they only carry a picture's transparency.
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
    // A real picture on disk that the HTML names both by path and by file address. Neither may
    // reach the PDF, so five img tags have to give three placed pictures.
    const QString file = home.write("Pictures/gizli.png", encoded(picture(50, 50), "png"));
    const QString html = "<img src=\"" + dataAddress(2000, 1000) + "\"><p>orta</p>"
                         + "<img style=\"width:100px\" src=\"" + dataAddress(300, 200) + "\">"
                         + "<img src=\"" + dataAddress(300, 3000) + "\">"
                         + "<img src=\"" + file + "\"><img src=\"file://" + file + "\">";
    const auto made = DocumentFile::pdf(html, home.desktop(), "Resimli");
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    const QList<QSizeF> placed = placedPictures(made.value());
    // Pictures are scaled by the smaller of 460 / width and 560 / height. 2000 × 1000 shrinks to
    // 460 × 230; 300 × 200 grows to 460 × 307, its style of 100px having no effect; 300 × 3000 is
    // held by its height and becomes 56 × 560.
    const QList<QSizeF> expected = {{460, 230}, {460, 307}, {56, 560}};
    ASSERT_EQ(placed.size(), expected.size()) << run("pdfimages", {"-list", made.value()}).stdoutBytes.toStdString();
    for (qsizetype i = 0; i < placed.size(); ++i) {
        EXPECT_NEAR(placed.at(i).width(), expected.at(i).width(), 2) << i;
        EXPECT_NEAR(placed.at(i).height(), expected.at(i).height(), 2) << i;
    }
}

namespace {

// A page of a PDF as poppler draws it at 72 dpi: one pixel per point.
QList<QImage> drawnPages(const QString& pdf, const QString& folder)
{
    // Every p-*.png in the folder is taken for a page, so each document needs a folder of its own.
    // pdftoppm pads the page numbers to equal length, which makes the order by name the order of
    // the pages.
    QDir().mkpath(folder);
    run("pdftoppm", {"-r", "72", "-png", pdf, folder + "/p"});
    QList<QImage> pages;
    for (const QString& name : QDir(folder).entryList({"p-*.png"}, QDir::Files, QDir::Name))
        pages << QImage(folder + "/" + name);
    return pages;
}

// The rows of each page holding a pixel near `colour`.
QList<int> rowsOf(const QList<QImage>& pages, QColor colour)
{
    // One count per page, at the page's index. With one pixel per point, the count is also the
    // height in points that the colour covers.
    QList<int> rows;
    for (const QImage& page : pages) {
        int count = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // The differences of the three channels are added up, which leaves room for small
                // changes from compression and scaling: (5, 195, 8) is 18 away from (0, 200, 0)
                // and still matches.
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                        + std::abs(c.blue() - colour.blue()) < 30) {
                    ++count;
                    // One matching pixel is enough; going on would count the same row again.
                    break;
                }
            }
        rows << count;
    }
    return rows;
}

struct Line {
    // Counted from 0, like the index into the drawn pages, so the two can be compared.
    int page;
    // Distance from the top of the page in points.
    double top;
    QString first; // its first word
};

// The PDF's lines of text, in reading order, by pdftotext's word boxes.
QList<Line> textLines(const QString& pdf)
{
    const QString box = QString::fromUtf8(run("pdftotext", {"-bbox", pdf, "-"}).stdoutBytes);
    // Matches page starts and words with one expression, so they arrive in document order and each
    // word belongs to the page opened last.
    static const QRegularExpression item(R"re(<page |<word xMin="[0-9.]+" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    QList<Line> lines;
    // The first page tag raises this to 0.
    int page = -1;
    for (auto it = item.globalMatch(box); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        const double top = m.captured(1).toDouble();
        // A word starts a new line when the page changes or its top is more than 2 points from the
        // top of the current line. Smaller shifts, as between words in different styles, stay on
        // the same line.
        if (lines.isEmpty() || lines.last().page != page || std::abs(lines.last().top - top) > 2)
            lines.append({page, top, m.captured(2)});
    }
    return lines;
}

} // namespace

// Pictures stay whole on one page with their credit, headings with what
// follows them, and no paragraph leaves a line alone on a page or far below
// the rest: checked on the drawn pages, with the page breaks falling at many
// places of the same document.
TEST_F(HomeTest, PdfKeepsPicturesWholeAndNoLineAlone)
{
    // Far apart from each other and from black text on white paper, so a row found for one picture
    // cannot come from the other or from the text.
    const QColor green(0, 200, 0), orange(255, 140, 0);
    const auto photo = [](QColor colour) {
        // At 460 points wide the picture is 1067 * 460 / 1600, about 307 points high, the height
        // expected below.
        return "data:image/png;base64," + QString::fromLatin1(encoded(picture(1600, 1067, colour), "png").toBase64());
    };
    // Paragraph n's words are "s<n>a…" of varied lengths, so its lines can be told apart.
    const auto paragraph = [](int n, int words) {
        QStringList text;
        // The number of letters a runs through 1 to 6 and starts over, so paragraph 1 reads "s1a
        // s1aa s1aaa" and so on. Each word names its paragraph, whichever one happens to begin a
        // line.
        for (int k = 0; k < words; ++k)
            text << QString("s%1%2").arg(n).arg(QString((k * 7) % 6 + 1, 'a'));
        return "<p>" + text.join(' ') + "</p>";
    };
    const auto figure = [](const QString& address, int n) {
        return "<figure class=\"nomlet-foto\"><img src=\"" + address + "\" alt=\"\"><figcaption>Kaynak" + QString::number(n)
               + "</figcaption></figure>";
    };
    for (int filler = 0; filler < 10; ++filler) {
        QString html = "<h1>Başlık1</h1>" + paragraph(1, 30) + figure(photo(green), 1);
        // Each round adds one paragraph and pushes the rest further down: filler 3 inserts 14, 23
        // and 32 words. Their numbers start at 10 to stay apart from paragraphs 1 to 5.
        for (int i = 0; i < filler; ++i)
            html += paragraph(10 + i, 14 + 9 * i);
        html += "<h2>Başlık2</h2>" + paragraph(2, 50) + figure(photo(orange), 2) + paragraph(3, 40) + "<h2>Başlık3</h2>"
                + paragraph(4, 35) + paragraph(5, 20);
        const auto made = DocumentFile::pdf(html, home.desktop(), "Foto");
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
        const QString pdf = made.value();
        SCOPED_TRACE("filler " + std::to_string(filler));

        // Each picture drawn whole (307 points high) on one page, and its credit on that page.
        const QList<QImage> pages = drawnPages(pdf, home.root() + QString("/sayfalar%1").arg(filler));
        ASSERT_FALSE(pages.isEmpty());
        const QList<Line> lines = textLines(pdf);
        for (const auto& [colour, credit] : {std::pair{green, QString("Kaynak1")}, std::pair{orange, QString("Kaynak2")}}) {
            const QList<int> rows = rowsOf(pages, colour);
            // Counts the pages that show the colour at all. A picture cut by a page break would
            // give 2, even if its larger part were nearly the full height.
            const qsizetype on = std::count_if(rows.begin(), rows.end(), [](int r) { return r > 0; });
            const int where = int(std::max_element(rows.begin(), rows.end()) - rows.begin());
            EXPECT_EQ(on, 1) << credit.toStdString();
            EXPECT_NEAR(rows.at(where), 307, 2) << credit.toStdString();
            // The credit is a single word, so it is found as the first word of its own line.
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.first == credit; });
            ASSERT_NE(line, lines.end());
            EXPECT_EQ(line->page, where) << credit.toStdString();
        }

        static const QRegularExpression word("^s(\\d+)a+$");
        QMap<int, QMap<int, int>> perPage; // paragraph → page → lines
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Line& l = lines.at(i);
            // Inside the margins: no copy of a line is left in a page's margin.
            EXPECT_TRUE(l.top >= 50 && l.top <= 842 - 56) << l.first.toStdString() << " at " << l.top;
            // Headings and credits do not match, so only lines of body text are counted, each
            // under its paragraph's number.
            const auto m = word.match(l.first);
            if (m.hasMatch()) {
                ++perPage[m.captured(1).toInt()][l.page];
                // A line of a paragraph follows the line before it closely.
                if (i > 0 && lines.at(i - 1).page == l.page && word.match(lines.at(i - 1).first).captured(1) == m.captured(1)) {
                    EXPECT_LT(l.top - lines.at(i - 1).top, 30) << l.first.toStdString();
                }
            }
            // A heading is never the last line of its page.
            if (l.first.startsWith("Başlık")) {
                // Guards the access to the next line and also fails when a heading ends the
                // document.
                ASSERT_LT(i + 1, lines.size());
                EXPECT_EQ(lines.at(i + 1).page, l.page) << l.first.toStdString();
            }
        }
        // A paragraph that fits on one page may be a single line. Once it is split, each of its
        // pages needs at least two: 5 lines may fall as 3 and 2, but not as 4 and 1.
        for (auto p = perPage.begin(); p != perPage.end(); ++p)
            for (auto page = p->begin(); page != p->end(); ++page)
                if (p->size() > 1) {
                    EXPECT_GE(page.value(), 2) << "paragraph " << p.key() << " on page " << page.key();
                }
    }
}

TEST_F(HomeTest, PdfOfLongTagSoupGetsPages)
{
    // The table, its cell and all the tags of the 400 paragraphs stay open, so everything sits in
    // one cell that has to break across pages. The last paragraph's text shows that the end was
    // not cut off.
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
        // One limit covers both formats of the same input. The second input opens 4 * 50000 =
        // 200000 tags and closes none.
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
    // Takes the wanted name beforehand, so the new file has to move on to "Liste 2.csv" and this
    // one must keep its content.
    home.write("Desktop/Liste.csv", "mine");
    const auto made = DocumentFile::csv("ad,şehir\nAda,İzmir\nfoto:lake", home.desktop(), "Liste");
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    EXPECT_EQ(made.value(), home.desktop() + "/Liste 2.csv");
    QFile written(made.value());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The three bytes mark the text as UTF-8, which helps spreadsheet programs read letters such
    // as ş and İ. The rest is written as given, so "foto:lake" stays plain text here.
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
    // The same base name is used twice without a number being added, because the extensions
    // differ.
    EXPECT_EQ(listing(home.desktop()), (QStringList{"Belge.docx", "Belge.pdf"}));
    // The target folder does not exist and is not created for the caller; the failure comes back
    // as an error text.
    const auto failed = DocumentFile::csv("x", home.root() + "/yok/klasör", "a");
    EXPECT_EQ(failed.error(), "Dosya yazılamadı.");
}

