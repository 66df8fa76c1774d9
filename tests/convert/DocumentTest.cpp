/*
 * Converts text, RTF, Word and HTML documents and reads the results back with independent tools:
 * python-docx, pdfinfo and Poppler. Most tests call DocumentConversion directly and look at one
 * result, whose error is the bare message; the FIFO case goes through the whole converter, which
 * puts the file name in front. Several tests convert an output once more, so the first output's
 * name decides the second's. The spacing tests compare the final text with the original character
 * by character, apart from the ends.
 */
#include "ConvertFixtures.h"

#include "convert/DocumentConversion.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ConvertFixtures;

namespace {

// Runs a short python3-docx script; its standard output.
QString python(const QString& script, const QStringList& args = {})
{
    // Only standard output comes back, so a script that fails usually yields an empty string and
    // the caller's comparison fails. Arguments after the script start at sys.argv[1].
    return out("/usr/bin/python3", QStringList{"-c", script} + args).trimmed();
}

// Prints one line per run, with the text of its whole paragraph. Font and size are looked up as
// Word inherits them: the run itself, then the paragraph's style, then Normal.
const char* kReadDocx = R"(
import sys, docx
d = docx.Document(sys.argv[1])
style = d.styles['Normal'].font
for p in d.paragraphs:
    for r in p.runs:
        name = r.font.name or p.style.font.name or style.name
        size = r.font.size or p.style.font.size or style.size
        print(p.text, '|', name, '|', size.pt if size else None)
)";

} // namespace

TEST_F(HomeTest, MarkdownBecomesWordInHelveticaTwelve)
{
    setLanguage("en");
    const QString notes = home.write("Desktop/notes.md", "# Shopping\nmilk and çay\n");
    const auto made = DocumentConversion::convert(notes, "docx");
    // On a failure output() returns "failed: " and the reason, so this one comparison checks both
    // success and the path.
    ASSERT_EQ(output(made), home.desktop() + "/notes.docx") << made.error().toStdString();
    const QString read = python(kReadDocx, {output(made)});
    EXPECT_TRUE(read.contains("milk and çay | Helvetica | 12.0")) << read.toStdString();
    EXPECT_TRUE(read.contains("# Shopping")) << read.toStdString(); // read as plain text
}

TEST_F(HomeTest, WordBecomesA4PdfWithTextOverSeveralPages)
{
    setLanguage("en");
    const QString dir = home.desktop();
    // 120 paragraphs are more than one A4 page holds, which is what the page count below relies
    // on.
    python("import sys, docx\nd = docx.Document()\nfor i in range(120): d.add_paragraph('Line %d of the letter' % i)\n"
           "d.save(sys.argv[1])",
           {dir + "/letter.docx"});
    ASSERT_TRUE(QFileInfo::exists(dir + "/letter.docx"));
    const auto made = DocumentConversion::convert(dir + "/letter.docx", "pdf");
    ASSERT_EQ(output(made), dir + "/letter.pdf") << made.error().toStdString();
    const QString info = out("pdfinfo", {output(made)});
    // A4 is 210 by 297 mm, which rounds to 595 by 842 points.
    EXPECT_TRUE(info.contains("595 x 842 pts")) << info.toStdString();
    EXPECT_GE(pages(output(made)), 2);
    const auto doc = openPdf(output(made));
    // An empty rectangle makes Poppler return the text of the whole page.
    EXPECT_TRUE(doc->page(0)->text(QRectF()).contains("Line 0 of the letter"));

    const QString shortText = home.write("Desktop/short.txt", "one line");
    const auto one = DocumentConversion::convert(shortText, "pdf");
    ASSERT_TRUE(one.ok()) << one.error().toStdString();
    EXPECT_EQ(pages(output(one)), 1);
    // Text starts inside the 56-point margin.
    const auto oneDoc = openPdf(output(one));
    ASSERT_TRUE(oneDoc);
    const auto page = oneDoc->page(0);
    const auto boxes = page->textList();
    ASSERT_FALSE(boxes.empty());
    // The left edge is held to within 2 points of the margin. The top only has a lower limit,
    // because the box's height above the letters depends on the font.
    EXPECT_NEAR(boxes.front()->boundingBox().left(), 56, 2);
    EXPECT_GE(boxes.front()->boundingBox().top(), 56);
}

TEST_F(HomeTest, RtfToTextBesideAnExistingTextFile)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString rtf = home.write("Desktop/a.rtf", "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\pard Hello "
                                                    "{\\b bold} world\\par}");
    const QString existing = home.write("Desktop/a.txt", "mine");
    const auto made = DocumentConversion::convert(rtf, "txt");
    // "a.txt" is taken, so the result moves to "a 2.txt"; the check further down shows that the
    // existing file kept its content.
    ASSERT_EQ(output(made), dir + "/a 2.txt") << made.error().toStdString();
    EXPECT_EQ(QString::fromUtf8(bytes(output(made))).trimmed(), "Hello bold world");
    EXPECT_EQ(bytes(existing), "mine");

    const auto html = DocumentConversion::convert(rtf, "html");
    ASSERT_TRUE(html.ok()) << html.error().toStdString();
    EXPECT_TRUE(bytes(output(html)).contains("bold"));
    const auto back = DocumentConversion::convert(dir + "/a 2.txt", "rtf");
    // The name comes from the source "a 2", and "a 2.rtf" is free, so no further number is added
    // although "a.rtf" exists.
    ASSERT_EQ(output(back), dir + "/a 2.rtf") << back.error().toStdString();
    EXPECT_TRUE(bytes(output(back)).startsWith("{\\rtf"));
}

namespace {

// LibreOffice wraps long lines of the HTML it makes between words; reading
// that back must keep every space.
const QString kLongLine = QString("Every word of this long line has to come back with the space after it, ")
                              .repeated(4)
                              .trimmed();

} // namespace

TEST_F(HomeTest, WrittenDocumentsReadBackWithTheirSpaces)
{
    setLanguage("en");
    // The sentence is 71 characters with its last space; four of them, trimmed, make a line of
    // 283, long enough to be wrapped. The second line shows that a real line break is kept as
    // well.
    const QString text = kLongLine + "\nA short second line.";
    const QString notes = home.write("Desktop/notes.md", text.toUtf8());
    // Both results are turned back into text beside each other: the first becomes "notes.txt", the
    // second "notes 2.txt". That is why the path is taken from the result and not written out.
    for (const QString key : {"docx", "rtf"}) {
        const auto made = DocumentConversion::convert(notes, key);
        ASSERT_TRUE(made.ok()) << key.toStdString() << ": " << made.error().toStdString();
        // No trace of the toolkit's own rich-text mark in what we hand out.
        const QString traces = python("import sys, zipfile\np = sys.argv[1]\n"
                                      "parts = [zipfile.ZipFile(p).read(n) for n in zipfile.ZipFile(p).namelist()] "
                                      "if zipfile.is_zipfile(p) else [open(p, 'rb').read()]\n"
                                      "print(sum(b'qrichtext' in part for part in parts))",
                                      {output(made)});
        // A docx is a zip archive, so its parts are unpacked before the search; the mark would not
        // show in compressed bytes. RTF is searched as it is. A script that fails prints no "0",
        // so it cannot pass for a clean result.
        EXPECT_EQ(traces, "0") << key.toStdString();
        const auto back = DocumentConversion::convert(output(made), "txt");
        ASSERT_TRUE(back.ok()) << key.toStdString() << ": " << back.error().toStdString();
        EXPECT_EQ(QString::fromUtf8(bytes(output(back))).trimmed(), text) << key.toStdString();
    }
}

TEST_F(HomeTest, DocumentsMarkedByEarlierVersionsReadBackWithTheirSpaces)
{
    setLanguage("en");
    // What an earlier version wrote: the mark kept as a document property.
    const QString rtf = home.write("Desktop/old.rtf", "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}"
                                                      "{\\*\\userprops{\\propname qrichtext}\\proptype30"
                                                      "{\\staticval 1}}\\f0\\fs24\\pard "
                                                      + kLongLine.toUtf8() + "\\par}");
    const auto made = DocumentConversion::convert(rtf, "txt");
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    // The mark sits in the document's properties, so it must not turn up in the text, and it must
    // not change how wrapped lines are joined.
    EXPECT_EQ(QString::fromUtf8(bytes(output(made))).trimmed(), kLongLine);
}

TEST_F(HomeTest, TextIsReadAsUtf8ThenLatin1AndUnreadableIsAnError)
{
    setLanguage("en");
    const QString dir = home.desktop();
    // The byte e9 would start a three-byte sequence in UTF-8, but a space follows, so the file is
    // not valid UTF-8. Read as Latin-1, e9 is "é" and e8 is "è".
    const QString latin = home.write("Desktop/latin.txt", QByteArray("caf\xe9 cr\xe8me"));
    const auto made = DocumentConversion::convert(latin, "html");
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    EXPECT_TRUE(QString::fromUtf8(bytes(output(made))).contains("café crème"));

    // A FIFO named like a text file: never read (it would never end), and
    // an error line rather than an empty document.
    const QString fifo = dir + "/pipe.txt";
    // Opening a FIFO for reading normally blocks until someone writes to it, and nobody does here,
    // so an attempt to read it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Taken after the first conversion, so "latin.html" is already in it and only something left
    // by the failed one would make a difference.
    const QStringList before = listing(dir);
    const Completion done = convert({fifo}, "pdf");
    EXPECT_TRUE(done.outputs.isEmpty());
    EXPECT_EQ(done.errors, QStringList{"pipe.txt: Couldn't read the file."});
    EXPECT_EQ(listing(dir), before);
}

TEST_F(HomeTest, HtmlFetchesNothingAndUnknownKeysAreRefused)
{
    setLanguage("en");
    // The picture is named by a web address. The conversion has to succeed without it and keep the
    // text around it.
    const QString page = home.write("Desktop/page.htm",
                                    "<html><body><p>Hi <img src=\"http://127.0.0.1:9/x.png\"> there</p></body></html>");
    const auto txt = DocumentConversion::convert(page, "txt");
    ASSERT_TRUE(txt.ok()) << txt.error().toStdString();
    EXPECT_TRUE(QString::fromUtf8(bytes(output(txt))).contains("Hi"));
    // The source is a readable page, so the refusal is about the key alone.
    EXPECT_EQ(DocumentConversion::convert(page, "mp4").error(), "I can't do this conversion.");
}
