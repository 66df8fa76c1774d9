/*
 * Feeds small HTML documents to Docx::write and reads the resulting .docx back through other
 * programs. DocxTest::write puts the file on the test home's desktop and returns its path. That
 * path goes to readBody for the structure, to part and partNames for raw XML and zip entries, or
 * to office for a PDF. The last test calls Docx::decodeImage directly, without writing a file.
 */
#include "DocumentFixtures.h"

#include "documents/Docx.h"
#include "support/QtPrinting.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace DocumentFixtures;

namespace {

// Every body element as python3-docx reads it: paragraphs with their style,
// runs (B bold, I italic, M monospace), numbering (numId/level) and
// pictures (EMU); tables row by row (H for a repeating header row).
const char* kReadBody = R"(
import sys, docx
from docx.oxml.ns import qn
from docx.text.paragraph import Paragraph
from docx.table import Table
d = docx.Document(sys.argv[1])
def runs(p):
    out = []
    for r in p.runs:
        mark = ('B' if r.bold else '') + ('I' if r.italic else '') + ('M' if r.font.name == 'Menlo' else '')
        out.append((mark + ':' if mark else '') + r.text.replace('\n', '/'))
    return '|'.join(out)
for el in d.element.body.iterchildren():
    tag = el.tag.split('}')[1]
    if tag == 'p':
        p = Paragraph(el, d)
        line = 'P ' + p.style.name + ' ' + runs(p)
        num = el.find('.//' + qn('w:numPr'))
        if num is not None:
            line += ' #%s/%s' % (num.find(qn('w:numId')).get(qn('w:val')), num.find(qn('w:ilvl')).get(qn('w:val')))
        for e in el.iter(qn('wp:extent')):
            line += ' pic %sx%s' % (e.get('cx'), e.get('cy'))
        print(line.rstrip())
    elif tag == 'tbl':
        t = Table(el, d)
        print('T %d cols' % len(t.columns))
        for row in t.rows:
            head = row._tr.find(qn('w:trPr') + '/' + qn('w:tblHeader')) is not None
            print(' R' + ('H' if head else '') + ' ' + ' / '.join(runs(c.paragraphs[0]) for c in row.cells))
)";

// Gives one line per body element in document order, plus one per table row, so a whole document
// compares as a single string. In a table cell the script looks at the first paragraph alone.
QString readBody(const QString& docx)
{
    return python(kReadBody, {docx});
}

class DocxTest : public HomeTest {
protected:
    // Set before each test writes, because the language ends up in word/styles.xml, expected below
    // as tr-TR.
    void SetUp() override { setLanguage("tr"); }

    // The name is fixed, so a second write in one test gets a numbered name unless the first file
    // is removed. A failed write is recorded with its error and gives an empty path, but the test
    // goes on.
    QString write(const QString& html)
    {
        const auto written = Docx::write(html, home.desktop(), "Belge");
        EXPECT_TRUE(written.ok()) << written.error().toStdString();
        return written.ok() ? written.value() : QString();
    }
};

} // namespace

TEST_F(DocxTest, WordReadsHeadingsRunsListsTablesAndPictures)
{
    // The line break between satır and iki must read as a space, the br element as a slash. The
    // table rows have two, three and one cells: the widest sets the columns and the others are
    // filled up. The Toplam row has a th cell too, yet just the top row may be marked as
    // repeating.
    const QString html = "<h1>Plan &amp; \"Bütçe\"</h1>\n"
                         "<p>Düz <b>kalın</b> <i>eğik <b>ikisi</b></i> <code>kod</code><br>satır\niki</p>\n"
                         "<ol><li>bir<ul><li>alt madde</li></ul></li><li>iki</li></ol>\n"
                         "<ol><li>yeniden bir</li></ol>\n"
                         "<table><tr><th>Ad</th><th>Tutar</th></tr><tr><td>Kira</td><td>1.250</td><td>not</td></tr>"
                         "<tr><th>Toplam</th></tr></table>\n"
                         "<img src=\"" + dataAddress(2000, 1000) + "\">\n"
                         "<p>Satır içi <img src=\"" + dataAddress(100, 50, "jpeg", "image/jpeg") + "\"></p>"
                         "<h4>Dördüncü</h4><blockquote>Alıntı</blockquote><pre>a  b</pre>";
    const QString path = write(html);
    ASSERT_EQ(path, home.desktop() + "/Belge.docx");
    // Picture sizes are in EMU, 9525 to a pixel at 96 dpi, so 100 x 50 gives 952500 x 476250. At
    // that rate 2000 pixels would be 19050000 wide; the width is held at 5900000 and the height
    // follows at half of it. In the list marks, bullets use numbering id 1, and iki stays on id 3
    // after the nested bullets.
    EXPECT_EQ(readBody(path).toStdString(),
              "P Heading 1 Plan & \"Bütçe\"\n"
              "P Normal Düz |B:kalın| |I:eğik |BI:ikisi| |M:kod|/|satır iki\n"
              "P List Paragraph bir #3/0\n"
              "P List Paragraph alt madde #1/1\n"
              "P List Paragraph iki #3/0\n"
              "P List Paragraph yeniden bir #4/0\n"
              "T 3 cols\n"
              " RH B:Ad / B:Tutar / \n"
              " R Kira / 1.250 / not\n"
              " R B:Toplam /  / \n"
              "P Normal\n"
              "P Normal  pic 5900000x2950000\n"
              "P Normal Satır içi | pic 952500x476250\n"
              "P Heading 3 Dördüncü\n"
              "P Quote Alıntı\n"
              "P Normal M:a  b");

    // Each ordered list counts from 1 on its own numbering instance.
    const QString numbering = part(path, "word/numbering.xml");
    for (const char* id : {"3", "4"})
        EXPECT_TRUE(numbering.contains(QString("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"1\"/><w:lvlOverride "
                                               "w:ilvl=\"0\"><w:startOverride w:val=\"1\"/>")
                                           .arg(id)))
            << id;
    EXPECT_TRUE(part(path, "word/styles.xml").contains("<w:lang w:val=\"tr-TR\"/>"));
    EXPECT_EQ(partNames(path).first(), "[Content_Types].xml");
    EXPECT_TRUE(partNames(path).contains("word/media/image1.png"));
    EXPECT_TRUE(partNames(path).contains("word/media/image2.jpeg"));
}

TEST_F(DocxTest, LibreOfficeWriterTurnsItIntoPdf)
{
    const QString path = write("<h1>Rapor</h1><p>Merhaba dünya</p><ul><li>a<ul><li>b</li></ul></li></ul>"
                               "<table><tr><th>x</th></tr><tr><td>1</td></tr></table><img src=\""
                               + dataAddress(300, 200) + "\">");
    const QString out = home.root() + "/office";
    const QString pdf = office(path, "pdf", out);
    // office() gives an empty path when the conversion fails, so stop before pdftotext gets that
    // as a file name.
    ASSERT_FALSE(pdf.isEmpty());
    const auto text = run("pdftotext", {pdf, "-"});
    EXPECT_TRUE(QString::fromUtf8(text.stdoutBytes).contains("Merhaba dünya"));
}

TEST_F(DocxTest, StrayTextAndInlineElementsMakeParagraphs)
{
    struct Case {
        const char* html;
        const char* body;
    };
    // A blank document still gets one paragraph, tables without cells vanish, and a table at the
    // end is followed by an empty paragraph. Lists nested four deep stop at level 2, counted from
    // 0. The last literal is split because a hex escape swallows every hex digit after it, b and c
    // included. Its vertical tab and form feed must be dropped, as XML 1.0 cannot hold them.
    const Case cases[] = {
        {"", "P Normal"},
        {"  \n\t ", "P Normal"},
        {"metin <b>kalın</b>", "P Normal metin |B:kalın"},
        // Tag soup: unclosed and stray elements are repaired, nothing is lost.
        {"<p>bir<p>iki</b><div><h2>başlık<table><tr><td>hücre", "P Normal bir\nP Normal iki\nP Heading 2 başlık\n"
                                                                "T 1 cols\n R hücre\nP Normal"},
        {"<table></table><table><tr></tr></table>son", "P Normal son"},
        {"<ul><li>1<ul><li>2<ul><li>3<ul><li>4</li></ul></li></ul></li></ul></li></ul>",
         "P List Paragraph 1 #1/0\nP List Paragraph 2 #1/1\nP List Paragraph 3 #1/2\nP List Paragraph 4 #1/2"},
        {"<ol><li>a<ul><li>b</li></ul></li></ol>", "P List Paragraph a #3/0\nP List Paragraph b #1/1"},
        {"<style>p{}</style><script>x()</script><p>görünür</p>", "P Normal görünür"},
        {"<p>a\x0B" "b\x0C" "c &lt;&amp;&gt; \"</p>", "P Normal abc <&> \""},
    };
    for (const Case& c : cases) {
        const QString path = write(QString::fromUtf8(c.html));
        EXPECT_EQ(readBody(path).toStdString(), c.body) << c.html;
        // Frees the name, so that the next case writes Belge.docx again.
        QFile::remove(path);
    }
}

TEST_F(DocxTest, PhotoCreditIsSmallGreyItalicOnTheRight)
{
    const QString path = write("<figure class=\"nomlet-foto\"><img src=\"" + dataAddress(40, 30)
                               + "\"><figcaption>Foto: <b>Ada</b> / Unsplash</figcaption></figure>");
    const QString doc = part(path, "word/document.xml");
    // Matched as text, so element order counts: the schema wants spacing before jc, and b, i,
    // color, sz in that order. Font sizes are half-points (16 is 8 pt), spacing is twentieths of a
    // point (200 is 10 pt).
    EXPECT_TRUE(doc.contains("<w:pPr><w:spacing w:after=\"200\"/><w:jc w:val=\"right\"/></w:pPr>"
                             "<w:r><w:rPr><w:i/><w:color w:val=\"8A84A3\"/><w:sz w:val=\"16\"/></w:rPr>"
                             "<w:t xml:space=\"preserve\">Foto: </w:t></w:r>"
                             "<w:r><w:rPr><w:b/><w:i/></w:rPr><w:t xml:space=\"preserve\">Ada</w:t></w:r>"))
        << doc.toStdString();
    EXPECT_TRUE(doc.contains("<w:spacing w:before=\"120\" w:after=\"60\"/><w:jc w:val=\"center\"/>"));
}

TEST_F(DocxTest, PicturesThatCannotBeUsedAreLeftOut)
{
    const QString gif = dataAddress(10, 10, "gif", "image/gif");
    const QString notAPicture = "data:image/png;base64," + QString::fromLatin1(QByteArray("hello").toBase64());
    // The prefix takes 22 characters, which leaves 98 of base64, about 73 bytes: a proper PNG
    // start without its end.
    const QString cutOff = dataAddress(50, 50).left(120);
    // A real PNG on disk, so its two addresses below are refused for being files, not for being
    // missing.
    const QString file = home.write("Desktop/foto.png", encoded(picture(10, 10), "png"));
    QString html;
    for (const QString& src : {QString("foto:mountain lake"), file, "file://" + file,
                               QString("http://127.0.0.1:9/a.png"), gif, notAPicture, cutOff,
                               QString("data:image/png,raw"), QString("zumbak:tatil.png")})
        html += "<p>x<img src=\"" + src + "\"></p>";
    const QString path = write(html);
    const QStringList names = partNames(path);
    EXPECT_FALSE(std::any_of(names.begin(), names.end(), [](const QString& n) { return n.startsWith("word/media"); }))
        << names.join(' ').toStdString();
    EXPECT_FALSE(part(path, "[Content_Types].xml").contains("image/"));
}

TEST_F(DocxTest, SixtyPicturesAtMost)
{
    // The same picture each time: part numbers start at 1 and identical pictures are not merged,
    // so the 61st would be image61.
    const QString src = dataAddress(20, 10, "jpeg", "image/jpeg");
    QString html;
    for (int i = 0; i < 61; ++i)
        html += "<img src=\"" + src + "\">";
    const QString path = write(html);
    const QStringList names = partNames(path);
    EXPECT_TRUE(names.contains("word/media/image60.jpeg"));
    EXPECT_FALSE(names.contains("word/media/image61.jpeg"));
    EXPECT_EQ(python("import sys, docx\nprint(len(docx.Document(sys.argv[1]).inline_shapes))", {path}), "60");
}

TEST_F(DocxTest, PictureBeyondTheParsersUsualLimitStaysIn)
{
    // Noise does not compress: about 11 MB of PNG, 14.6 MB as base64, more
    // than libxml2 takes in one attribute unless told otherwise.
    QImage noise(1900, 1900, QImage::Format_RGB888);
    // The fixed seed repeats the same noise on each run. Raw pixels alone are 1900 x 1900 x 3 =
    // 10830000 bytes, which keeps the PNG between the two bounds asserted below.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        uchar* line = noise.scanLine(y);
        for (int x = 0; x < noise.width() * 3; ++x)
            line[x] = uchar(random.bounded(256));
    }
    const QByteArray png = encoded(noise, "png");
    ASSERT_GT(png.size(), 10'000'000);
    ASSERT_LT(png.size(), 14'999'999);
    const QString path = write("<p>büyük</p><img src=\"data:image/png;base64," + QString::fromLatin1(png.toBase64()) + "\">");
    EXPECT_TRUE(partNames(path).contains("word/media/image1.png"));
}

TEST_F(DocxTest, NeverReplacesAFile)
{
    home.write("Desktop/Belge.docx", "mine");
    const QString path = write("<p>yeni</p>");
    EXPECT_EQ(path, home.desktop() + "/Belge 2.docx");
    QFile mine(home.desktop() + "/Belge.docx");
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), "mine");
    // A space sorts before a dot, hence this order. Hidden files are listed too, so a leftover
    // temporary file would show.
    EXPECT_EQ(listing(home.desktop()), (QStringList{"Belge 2.docx", "Belge.docx"}));
}

TEST(DocxDecode, TakesOnlyPngAndJpegDataAddresses)
{
    const auto png = Docx::decodeImage(dataAddress(30, 20));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->extension, "png");
    EXPECT_EQ(png->width, 30);
    EXPECT_EQ(png->height, 20);
    EXPECT_EQ(Docx::decodeImage(dataAddress(8, 8, "jpeg", "image/jpg"))->extension, "jpeg");
    // Line breaks inside the base64 text are skipped.
    QString wrapped = dataAddress(12, 12);
    // Position 40 lies past the 22 characters of the prefix, so the break falls inside the base64.
    wrapped.insert(40, "\n");
    EXPECT_TRUE(Docx::decodeImage(wrapped));
    EXPECT_FALSE(Docx::decodeImage(dataAddress(8, 8, "webp", "image/webp")));
    EXPECT_FALSE(Docx::decodeImage("DATA:image/png;base64,AAAA"));
    // Over the size limit: refused before anything is decoded.
    EXPECT_FALSE(Docx::decodeImage("data:image/png;base64," + QString(21'000'000, 'A')));
}
