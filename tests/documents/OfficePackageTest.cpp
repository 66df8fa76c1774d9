/*
 * Builds packages in memory with OfficePackage::add, writes them with write, and inspects the zip
 * through the helpers zipEntries and python. The checks cover part order, the choice between
 * storing and deflating, free file names and a failing write. The fixture gives each test its own
 * temporary folder, which leftovers lists after a write.
 */
#include "support/PrivateTmp.h"
#include "documents/OfficePackage.h"

#include "PackageFixtures.h"
#include "support/TestHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace PackageFixtures;

namespace {

// A private TMPDIR, so that leftovers of the writer can be seen.
class OfficePackageTest : public HomeTest {
protected:
    // Hidden entries are included, so a temporary file with a leading dot is found too.
    QStringList leftovers() const { return QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    // Must stay declared before privateTmp: members are initialised in this order, and privateTmp
    // takes this path in its constructor.
    QString tmp = home.root() + "/tmp";
    PrivateTmp privateTmp{tmp};
};

// The content types part is added third on purpose of the order check: the written zip must have
// it first, with the other parts in the order they were added.
OfficePackage sample()
{
    OfficePackage package;
    package.add("word/document.xml", "<w:document/>");
    package.add("word/media/image1.jpeg", QByteArray(5000, 'j'));
    package.add("[Content_Types].xml", "<Types/>");
    package.add("_rels/.rels", "<Relationships/>");
    return package;
}

} // namespace

TEST_F(OfficePackageTest, ContentTypesFirstPicturesStoredAndReplacedPartKeepsItsPlace)
{
    // Adding a name again swaps the content but keeps the position. The new text is 30 bytes long,
    // the size expected in the listing below.
    OfficePackage package = sample();
    package.add("word/document.xml", "<w:document>later</w:document>");
    EXPECT_TRUE(package.contains("word/document.xml"));
    EXPECT_FALSE(package.contains("word/styles.xml"));

    const auto written = package.write(home.desktop(), "Mektup", "docx");
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    EXPECT_EQ(written.value(), home.desktop() + "/Mektup.docx");
    // Tiny parts may be stored too: deflate only where it gains.
    EXPECT_EQ(zipEntries(written.value()).join('\n').replace(QRegularExpression(" [08] "), " "),
              "[Content_Types].xml 8\nword/document.xml 30\nword/media/image1.jpeg 5000\n_rels/.rels 16");
    // Method 0 means stored. 5000 equal bytes would deflate very well, so this picture is stored
    // because of its kind, not because deflating gains nothing.
    EXPECT_TRUE(zipEntries(written.value()).contains("word/media/image1.jpeg 0 5000"));
    EXPECT_EQ(python("import sys, zipfile\nprint(zipfile.ZipFile(sys.argv[1]).read('word/document.xml').decode())",
                     {written.value()}),
              "<w:document>later</w:document>");
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
}

// One deflater serves every part: each part is deflated on its own and reads
// back whole (zip's own check of sizes and CRCs included), and a part that
// deflating would not shrink is stored.
TEST_F(OfficePackageTest, PartsAreDeflatedOneByOneWhereThatShrinksThem)
{
    // Comes to 174890 bytes of repetitive markup, enough for the cut at 50000 bytes further down.
    // That cut may fall inside an element, which does not matter as the parts are compared as
    // plain bytes.
    QByteArray slide;
    for (int i = 0; i < 4000; ++i)
        slide += "<a:p><a:r><a:t>Satır " + QByteArray::number(i) + "</a:t></a:r></a:p>";
    // Random bytes do not shrink, so this part is expected with method 0 at its full size. It sits
    // between the two slides, so the second one is deflated after a part that ended up stored.
    QByteArray noise(100'000, Qt::Uninitialized);
    for (char& c : noise)
        c = char(QRandomGenerator::global()->bounded(256));
    OfficePackage package;
    package.add("[Content_Types].xml", "<Types/>");
    package.add("ppt/slides/slide1.xml", slide);
    package.add("ppt/embeddings/noise.bin", noise);
    package.add("ppt/slides/slide2.xml", slide.left(50'000) + "<son/>");
    const auto written = package.write(home.desktop(), "Deste", "pptx");
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    const QStringList entries = zipEntries(written.value());
    EXPECT_TRUE(entries.contains(QString("ppt/slides/slide1.xml 8 %1").arg(slide.size())));
    EXPECT_TRUE(entries.contains("ppt/embeddings/noise.bin 0 100000"));
    EXPECT_TRUE(entries.contains("ppt/slides/slide2.xml 8 50006"));
    // testzip gives None when every CRC matches; otherwise the assert ends the script before it
    // prints a digest.
    const QString digests = python("import sys, zipfile, hashlib\n"
                                   "z = zipfile.ZipFile(sys.argv[1])\n"
                                   "assert z.testzip() is None\n"
                                   "for n in z.namelist(): print(n, hashlib.sha256(z.read(n)).hexdigest())",
                                   {written.value()});
    // Same form as the script's output: name, space, digest in lower-case hex. The list compared
    // below therefore checks the order of the parts as well.
    const auto line = [](const char* name, const QByteArray& bytes) {
        return QString("%1 %2").arg(name, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    };
    EXPECT_EQ(digests.split('\n'), (QStringList{line("[Content_Types].xml", "<Types/>"),
                                                line("ppt/slides/slide1.xml", slide),
                                                line("ppt/embeddings/noise.bin", noise),
                                                line("ppt/slides/slide2.xml", slide.left(50'000) + "<son/>")}));
}

TEST_F(OfficePackageTest, NeverReplacesAnExistingFile)
{
    const QString mine = home.write("Desktop/Mektup.docx", "the user's own letter");
    const auto first = sample().write(home.desktop(), "Mektup", "docx");
    const auto second = sample().write(home.desktop(), "Mektup", "docx");
    // Both results must hold a value before value() is read below.
    ASSERT_TRUE(first.ok() && second.ok());
    // The taken name counts as the first, so numbering starts at 2, and the second write has to
    // step over this file as well.
    EXPECT_EQ(first.value(), home.desktop() + "/Mektup 2.docx");
    EXPECT_EQ(second.value(), home.desktop() + "/Mektup 3.docx");
    QFile in(mine);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), "the user's own letter");
}

TEST_F(OfficePackageTest, FailureLeavesNothingBehind)
{
    // The target folder does not exist. The write must fail with a message, clear its temporary
    // files and not create the missing folders.
    const auto written = sample().write(home.root() + "/no/such/folder", "Mektup", "docx");
    EXPECT_FALSE(written.ok());
    EXPECT_FALSE(written.error().isEmpty());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
    EXPECT_FALSE(QDir(home.root() + "/no").exists());
}
