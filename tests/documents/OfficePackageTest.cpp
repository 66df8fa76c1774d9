#include "support/PrivateTmp.h"
#include "documents/OfficePackage.h"

#include "PackageFixtures.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace PackageFixtures;

namespace {

// A private TMPDIR, so that leftovers of the writer can be seen.
class OfficePackageTest : public HomeTest {
protected:
    QStringList leftovers() const { return QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    QString tmp = home.root() + "/tmp";
    PrivateTmp privateTmp{tmp};
};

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
    EXPECT_TRUE(zipEntries(written.value()).contains("word/media/image1.jpeg 0 5000"));
    EXPECT_EQ(python("import sys, zipfile\nprint(zipfile.ZipFile(sys.argv[1]).read('word/document.xml').decode())",
                     {written.value()}),
              "<w:document>later</w:document>");
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
}

TEST_F(OfficePackageTest, NeverReplacesAnExistingFile)
{
    const QString mine = home.write("Desktop/Mektup.docx", "the user's own letter");
    const auto first = sample().write(home.desktop(), "Mektup", "docx");
    const auto second = sample().write(home.desktop(), "Mektup", "docx");
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(first.value(), home.desktop() + "/Mektup 2.docx");
    EXPECT_EQ(second.value(), home.desktop() + "/Mektup 3.docx");
    QFile in(mine);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), "the user's own letter");
}

TEST_F(OfficePackageTest, FailureLeavesNothingBehind)
{
    const auto written = sample().write(home.root() + "/no/such/folder", "Mektup", "docx");
    EXPECT_FALSE(written.ok());
    EXPECT_FALSE(written.error().isEmpty());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
    EXPECT_FALSE(QDir(home.root() + "/no").exists());
}
