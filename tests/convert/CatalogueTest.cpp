/*
 * Checks what the converter offers for a selection of files and how it names and reports what it
 * makes. The first two tests only ask for targets, using paths at which they create nothing. The
 * others convert small generated images in the test's home and compare the published paths, the
 * error lines and the number of completion calls. Outputs stay on disk between the steps of a
 * test, so later expected names depend on the earlier conversions.
 */
#include "ConvertFixtures.h"

#include <gtest/gtest.h>

using namespace ConvertFixtures;

namespace {

// Keeps the order, so the tests also fix the sequence in which targets are offered. No targets
// give an empty string.
QString exts(const QList<Converter::Target>& targets)
{
    QStringList list;
    for (const auto& t : targets)
        list << t.ext;
    return list.join(' ');
}

} // namespace

TEST_F(HomeTest, KindsAndTargetsFollowTheExtensionOnly)
{
    setLanguage("en");
    // A format is not offered to itself, under either spelling: "scan.jpeg" lacks jpg and
    // "scan.tif" lacks tiff. Several files get the targets they share: a PDF has "jpg png docx txt
    // small" and a HEIC has "pdf text jpg png cutout small tiff", which leaves "jpg png small".
    // "merge" shows up only when there are several files and all are PDFs.
    const struct {
        QStringList files;
        QString expected;
    } cases[] = {
        {{"/x/photo.PNG"}, "pdf text jpg cutout small heic tiff"},
        {{"/x/a.gif"}, "pdf text jpg png cutout small heic tiff"},
        {{"/x/scan.jpeg"}, "pdf text png cutout small heic tiff"},
        {{"/x/scan.tif"}, "pdf text jpg png cutout small heic"},
        {{"/x/a.heif"}, "pdf text jpg png cutout small tiff"},
        {{"/x/page.htm"}, "pdf docx txt rtf"},
        {{"/x/song.aif"}, "m4a wav"},
        {{"/x/rec.m4a"}, "wav aiff"},
        {{"/x/clip.mov"}, "small mp4 m4a gif"},
        {{"/x/clip.m4v"}, "small mp4 mov m4a gif"},
        {{"/x/letter.docx"}, "pdf txt rtf html"},
        {{"/x/a.pdf"}, "jpg png docx txt small"},
        {{"/x/a.pdf", "/x/b.PDF"}, "merge jpg png docx txt small"},
        {{"/x/a.pdf", "/x/b.heic"}, "jpg png small"},
        {{"/x/a.pdf", "/x/b.png"}, "jpg small"},
        {{"/x/b.heic", "/x/a.pdf"}, "jpg png small"},
        {{"/x/a.jpg", "/x/b.png"}, "pdf text cutout small heic tiff"},
        {{"/x/a.jpg", "/x/notes.md"}, "pdf"},
        {{"/x/a.pdf", "/x/b.pdf", "/x/c.txt"}, "docx"},
        {{"/x/x.zip"}, ""},
        {{"/x/README"}, ""},
        {{"/x/.png"}, ""}, // a hidden file, not a picture
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exts(Converter::targets(c.files)).toStdString(), c.expected.toStdString()) << c.files.join(", ").toStdString();

    // Nine targets are cut to eight: "merge" in front of a full image list
    // cannot happen, so check the cap on the largest lists there are.
    EXPECT_LE(Converter::targets(QStringList{"/x/a.gif"}).size(), Converter::kMaxTargets);
    // Only the part after the last dot counts, in either case.
    EXPECT_EQ(Converter::kind("/x/a.b.PDF"), Converter::Kind::pdf);
    EXPECT_EQ(Converter::kind("/x/noext"), Converter::Kind::unknown);
}

TEST_F(HomeTest, TargetTextsFollowTheLanguage)
{
    setLanguage("tr");
    auto list = Converter::targets(QStringList{"/x/a.pdf", "/x/b.pdf"});
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.first(), (Converter::Target{"merge", "Birleştir", "tek PDF"}));
    EXPECT_EQ(list.last(), (Converter::Target{"small", "Küçült", "gönderilik"}));
    // The list made before still holds Turkish texts, so it has to be asked for again after the
    // switch.
    setLanguage("en");
    list = Converter::targets(QStringList{"/x/a.pdf", "/x/b.png"});
    // The first file's labels survive.
    EXPECT_EQ(list.first(), (Converter::Target{"jpg", "JPG", ""}));
    // The positions used here and below follow the order in the table above: "text" is second for
    // a PNG, "m4a" third for a MOV.
    EXPECT_EQ(Converter::targets(QStringList{"/x/a.png"}).at(1), (Converter::Target{"text", "Text", "copy it"}));
    EXPECT_EQ(Converter::targets(QStringList{"/x/c.mov"}).at(2), (Converter::Target{"m4a", "Audio", ""}));
}

TEST_F(HomeTest, OutputNamesNeverReplaceAndCountFromTwo)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString a = image(dir + "/a.png", 40, 30);
    const Completion first = convert({a}, "jpg");
    const Completion second = convert({a}, "jpg");
    EXPECT_EQ(first.outputs, QStringList{dir + "/a.jpg"});
    EXPECT_EQ(second.outputs, QStringList{dir + "/a 2.jpg"});
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    // "a.jpg" and "a 2.jpg" are on disk by now, so the next free number is 3.
    EXPECT_EQ(Converter::outputURL(a, "jpg"), dir + "/a 3.jpg");
    EXPECT_EQ(Converter::outputURL(a, "png", " small"), dir + "/a small.png");
    // A folder of that name is taken too.
    QDir().mkpath(dir + "/a small.png");
    // The number goes after the suffix, not between the name and the suffix.
    EXPECT_EQ(Converter::outputURL(a, "png", " small"), dir + "/a small 2.png");
}

TEST_F(HomeTest, SeveralImagesMakeOnePdfNamedAfterTheFirst)
{
    const QString dir = home.desktop();
    const QStringList three{image(dir + "/a.jpg", 60, 80), image(dir + "/b.jpg", 60, 80), image(dir + "/c.jpg", 60, 80)};
    setLanguage("tr");
    const Completion tr = convert(three, "pdf");
    // The number counts the other images, not all of them: three images give "a" and 2.
    EXPECT_EQ(tr.outputs, QStringList{dir + "/a ve 2 görsel.pdf"});
    EXPECT_TRUE(tr.errors.isEmpty());
    setLanguage("en");
    const Completion en = convert(three, "pdf");
    EXPECT_EQ(en.outputs, QStringList{dir + "/a and 2 more.pdf"});
    // value(0) gives an empty path when nothing was made; pages() then returns -1 and the check
    // fails without a crash.
    EXPECT_EQ(pages(en.outputs.value(0)), 3);
    EXPECT_EQ(convert({three.first()}, "pdf").outputs, QStringList{dir + "/a.pdf"});

    // Two images and a document: one PDF each.
    const QString notes = home.write("Desktop/notes.txt", "hello");
    // The first image is left out because "a.pdf" exists from the step above and would come back
    // as "a 2.pdf".
    const Completion mixed = convert({three[1], three[2], notes}, "pdf");
    EXPECT_EQ(mixed.outputs, (QStringList{dir + "/b.pdf", dir + "/c.pdf", dir + "/notes.pdf"}));
}

TEST_F(HomeTest, FailedFilesGiveOneLineEachAndOthersStillConvert)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString a = image(dir + "/a.png", 20, 20);
    const QString zip = home.write("Desktop/x.zip", "PK");
    const QString c = image(dir + "/c.png", 20, 20);
    const QStringList before = listing(dir);
    const Completion done = convert({a, zip, c}, "jpg");
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.outputs, (QStringList{dir + "/a.jpg", dir + "/c.jpg"}));
    EXPECT_EQ(done.errors, QStringList{"x.zip: I can't convert this file type."});
    // Two new entries for three inputs: the archive in the middle neither stops the third file nor
    // leaves anything.
    EXPECT_EQ(listing(dir).size(), before.size() + 2);

    const Completion empty = convert({}, "jpg");
    // Even with nothing to do the completion comes once, so a caller waiting for it does not hang.
    EXPECT_EQ(empty.calls, 1);
    EXPECT_TRUE(empty.outputs.isEmpty() && empty.errors.isEmpty());
    const Completion noMerge = convert({}, "merge");
    EXPECT_EQ(noMerge.errors, QStringList{"Couldn't open the PDF (it may be locked)."});
}

TEST_F(HomeTest, ConversionsAtTheSameTimeNeverShareAName)
{
    setLanguage("en");
    const QString dir = home.desktop();
    const QString a = image(dir + "/a.png", 600, 400);
    // Shared with the callbacks, because the test can give up after its time limit while
    // conversions are still running; a late callback must not write to a dead local.
    auto results = std::make_shared<QStringList>();
    auto calls = std::make_shared<int>(0);
    // All four are started before the event loop runs again, so they compete for the same name
    // "a.jpg".
    for (int i = 0; i < 4; ++i)
        Converter::convert({a}, Converter::Target{"jpg", {}, {}}, [results, calls](const QStringList& o, const QStringList&, const QStringList&) {
            *results << o;
            ++*calls;
        });
    QElapsedTimer timer;
    timer.start();
    while (*calls < 4 && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(*calls, 4);
    results->sort();
    // A space sorts before a dot, which puts "a.jpg" last.
    EXPECT_EQ(*results, (QStringList{dir + "/a 2.jpg", dir + "/a 3.jpg", dir + "/a 4.jpg", dir + "/a.jpg"}));
    // Reading each image back at full size shows that every name belongs to a finished file.
    for (const QString& path : *results)
        EXPECT_EQ(QImage(path).size(), QSize(600, 400));
}
