/*
 * Tests how the demo's files get onto the desktop and off it again, inside temporary folders and a
 * private home. The desk is filled from a sample folder, or from a built-in set if that folder has
 * nothing to give. Later the numbered copies of the samples are picked out and handed to a
 * callback, which lets the tests record the choice without moving anything. The real move to the
 * trash is tested by itself.
 */
#include "devtools/DemoSamples.h"

#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The size matters more than the content, because the tests tell files apart by it. A failed
// ASSERT here leaves only this helper, not the test that called it.
void put(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'x'));
}

// Hidden entries are listed too, so a hidden sample that slipped onto the desk would show up.
QStringList listing(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class DemoSamplesTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    // Both paths are made from root, which must therefore stay declared first.
    QString desk = root.path() + "/Desktop";
    QString samples = root.path() + "/samples";
    // Only the desk is created; a test that wants a sample folder makes it itself.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(desk)); }
};

TEST_F(DemoSamplesTest, SampleFolderWinsAndSkipsHiddenNames)
{
    ASSERT_TRUE(QDir().mkpath(samples));
    put(samples + "/b.txt", 3);
    put(samples + "/a.png", 5);
    put(samples + "/.DS_Store", 1);
    EXPECT_EQ(DemoSamples::make(desk, samples), QStringList({"a.png", "b.txt"}));
    EXPECT_EQ(listing(desk), QStringList({"a.png", "b.txt"}));
}

TEST_F(DemoSamplesTest, BuiltInSetWhenSamplesAreMissingOrAllTaken)
{
    // Every sample's name is taken already: the built-in set comes instead,
    // and a taken built-in name is neither replaced nor returned.
    ASSERT_TRUE(QDir().mkpath(samples));
    put(samples + "/Cat.png", 5);
    put(desk + "/Cat.png", 7);
    const QStringList made = DemoSamples::make(desk, samples);
    QStringList expected = DemoSamples::builtInNames();
    // The taken name drops out of the result, while the order of the others stays as it is in the
    // built-in list.
    expected.removeAll("Cat.png");
    EXPECT_EQ(made, expected);
    // The sample has 5 bytes, so 7 proves that the desk's own file is still there.
    EXPECT_EQ(QFileInfo(desk + "/Cat.png").size(), 7);
    EXPECT_EQ(DemoSamples::builtInNames().size(), 20);

    // The pictures and documents are what their names say.
    EXPECT_FALSE(QImage(desk + "/Birthday.png").isNull());
    EXPECT_EQ(QImage(desk + "/Birthday.png").size(), QSize(640, 480));
    QProcess info;
    info.start("pdfinfo", {desk + "/Report.pdf"});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression("Pages: +1\\n"))) << out.toStdString();
    // An A4 page in points; pdfinfo may print the sides with or without decimals.
    EXPECT_TRUE(out.contains(QRegularExpression("595(\\.\\d+)? x 842(\\.\\d+)? pts"))) << out.toStdString();
    QFile ideas(desk + "/Ideas.md");
    ASSERT_TRUE(ideas.open(QIODevice::ReadOnly));
    EXPECT_EQ(ideas.readAll(), "# Ideas\n\n- A monster that eats files\n- A helper that tidies the desktop\n");
    EXPECT_TRUE(QFileInfo(desk + "/Old projects").isDir());
}

TEST_F(DemoSamplesTest, SweepTrashesOnlyMatchingNumberedCopies)
{
    ASSERT_TRUE(QDir().mkpath(samples + "/Old projects"));
    put(samples + "/Old projects/plan.txt", 1);
    put(samples + "/Cat.png", 1000);
    put(samples + "/Vacation 1.png", 10);
    // "Cat 3 4.png" is a copy of a copy: both numbers have to come off before the name is that of
    // the sample.
    for (const char* n : {"Cat.png", "Cat 2.png", "Cat 3 4.png"})
        put(desk + "/" + n, 1000);
    // The name fits, but 999 bytes are not the sample's 1000, so this file stays.
    put(desk + "/Cat 5.png", 999);
    put(desk + "/Vacation 2.png", 10); // a sample ending in a number is never matched
    ASSERT_TRUE(QDir().mkpath(desk + "/Old projects 2"));
    put(desk + "/Old projects 2/plan.txt", 1);
    // An empty folder differs from the sample, which holds plan.txt, so the name alone does not
    // get it swept.
    ASSERT_TRUE(QDir().mkpath(desk + "/Old projects 3"));

    QStringList trashed;
    DemoSamples::sweepLeftovers(desk, samples, [&](const QString& p) {
        trashed << QFileInfo(p).fileName();
        return true;
    });
    // Sorted because the order in which the sweep reports its finds is not what is being tested.
    trashed.sort();
    EXPECT_EQ(trashed, QStringList({"Cat 2.png", "Cat 3 4.png", "Old projects 2"}));

    // Without a sample folder nothing is swept.
    trashed.clear();
    DemoSamples::sweepLeftovers(desk, root.path() + "/none", [&](const QString& p) {
        trashed << p;
        return true;
    });
    EXPECT_TRUE(trashed.isEmpty());
}

TEST(DemoSamplesTrash, GoesToTheTrashOfThePrivateHome)
{
    TestHome home;
    const QString item = home.desktop() + "/Cat 2.png";
    put(item, 4);
    ASSERT_TRUE(DemoSamples::trash(item));
    EXPECT_FALSE(QFileInfo::exists(item));
    EXPECT_TRUE(QFileInfo::exists(home.home() + "/.local/share/Trash/files/Cat 2.png"));
}

} // namespace
