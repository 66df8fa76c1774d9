/*
 * Feeds damaged, empty, locked and oddly named files through the whole converter and checks both
 * the message and the disk. The first test builds its inputs in one folder, then runs a table of
 * conversions over them, comparing the source's hash and the folder's listing before and after
 * each. TMPDIR points to a folder of its own meanwhile, which has to be empty after each case. The
 * second test gives the cutout a picture with no person in it and expects an error and no new
 * file.
 */
#include "ConvertFixtures.h"

#include "convert/Cutout.h"
#include "platform/FileOps.h"

#include <gtest/gtest.h>

using namespace ConvertFixtures;

namespace {

// Work files go to a folder of the test's own, so leftovers can be seen.
class PrivateTemp {
public:
    // The old value is read in the initialisers, before the body overwrites it. The object has to
    // live as long as the conversions whose work files are to be caught.
    explicit PrivateTemp(const QString& path)
        : m_saved(qgetenv("TMPDIR"))
        , m_had(qEnvironmentVariableIsSet("TMPDIR"))
    {
        QDir().mkpath(path);
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~PrivateTemp()
    {
        // An unset variable and an empty one both read back as an empty array, so the flag decides
        // whether to restore or to remove.
        if (m_had)
            qputenv("TMPDIR", m_saved);
        else
            qunsetenv("TMPDIR");
    }

private:
    QByteArray m_saved;
    bool m_had;
};

// A file that cannot be read hashes like an empty one, since bytes() returns nothing for it; the
// listing checks are what notice a missing file.
QString hashOf(const QString& path)
{
    return QCryptographicHash::hash(bytes(path), QCryptographicHash::Sha256).toHex();
}

} // namespace

TEST_F(HomeTest, BadInputGivesAnErrorLineAndLeavesNothingBehind)
{
    setLanguage("en");
    const QString tmp = home.root() + "/tmp";
    PrivateTemp privateTemp(tmp);
    const QString dir = home.desktop() + "/odd \"names\" 'çğüş' dir";
    QDir().mkpath(dir);

    // Fixtures.
    const QString good = image(dir + "/good.jpg", 400, 300);
    const QByteArray jpeg = bytes(good);
    QFile(good).remove();
    const QString truncated = dir + "/truncated.jpg";
    ASSERT_TRUE(FileOps::createExclusive(truncated, jpeg.left(jpeg.size() / 3)).ok());
    const QString fine = pdf(dir + "/fine.pdf", 2);
    QByteArray broken = bytes(fine);
    // Every occurrence is replaced, also the one inside "startxref". The new word has the same
    // length, so the objects keep their offsets.
    broken.replace("xref", "xr3f"); // the cross-reference table is gone
    ASSERT_TRUE(FileOps::createExclusive(dir + "/broken xref.pdf", broken).ok());
    QFile(fine).remove();
    const QString open = pdf(home.root() + "/open.pdf", 1);
    // With a user password set, the file cannot be opened without it. The unlocked source stays
    // outside the tested folder.
    ASSERT_TRUE(run("qpdf", {"--encrypt", "user", "owner", "256", "--", open, dir + "/locked.pdf"}).ok());
    for (const char* name : {"empty.png", "empty.pdf", "empty.docx", "empty.mov", "empty.m4a"})
        ASSERT_TRUE(FileOps::createExclusive(dir + '/' + QString::fromUtf8(name), {}).ok());
    // One name starts like a command-line option, the other has a colon, quotes and a space, which
    // matter if a name reaches another program.
    image(dir + "/-rf.png", 30, 20);
    image(dir + "/a:b \"q\" ş.png", 30, 20);

    const struct {
        QString file;
        QString key;
        QString error; // empty: it converts
    } cases[] = {
        {"truncated.jpg", "png", {}}, // what decodes is kept, grey below
        {"broken xref.pdf", "txt", {}}, // the table is rebuilt from the objects
        {"locked.pdf", "png", "Couldn't open the PDF (it may be locked)."},
        {"locked.pdf", "txt", "Couldn't open the PDF (it may be locked)."},
        {"locked.pdf", "small", "Couldn't open the PDF (it may be locked)."},
        {"empty.png", "jpg", "Couldn't open the image."},
        {"empty.png", "small", "Couldn't open the image."},
        {"empty.png", "cutout", "Couldn't open the image."},
        {"empty.pdf", "jpg", "Couldn't open the PDF (it may be locked)."},
        {"empty.pdf", "small", "Couldn't open the PDF (it may be locked)."},
        {"empty.docx", "txt", "Couldn't read the file."},
        {"empty.mov", "gif", "Couldn't read the video."},
        {"empty.m4a", "wav", "Couldn't convert the audio."},
        {"-rf.png", "jpg", {}},
        {"a:b \"q\" ş.png", "pdf", {}},
        {"a:b \"q\" ş.png", "heic", {}},
    };
    for (const auto& c : cases) {
        const QString path = dir + '/' + c.file;
        const QString before = hashOf(path);
        // Taken anew for each case, because the outputs of earlier cases stay in the folder.
        const QStringList listed = listing(dir);
        const Completion done = convert({path}, c.key);
        const std::string what = (c.file + " → " + c.key).toStdString();
        EXPECT_EQ(done.calls, 1) << what;
        EXPECT_EQ(hashOf(path), before) << what;
        if (c.error.isEmpty()) {
            EXPECT_EQ(done.outputs.size(), 1) << what << " " << done.errors.join('\n').toStdString();
            EXPECT_TRUE(done.errors.isEmpty()) << what;
            EXPECT_EQ(listing(dir).size(), listed.size() + 1) << what;
        } else {
            EXPECT_TRUE(done.outputs.isEmpty()) << what;
            // Stops here on an empty list, as first() below needs an element.
            ASSERT_EQ(done.errors.size(), 1) << what;
            EXPECT_EQ(done.errors.first(), c.file + ": " + c.error) << what;
            EXPECT_EQ(listing(dir), listed) << what;
        }
        EXPECT_TRUE(listing(tmp).isEmpty()) << what << " left " << listing(tmp).join(", ").toStdString();
    }
    // A merge makes one result out of all its inputs, so its error carries no file name, unlike
    // the lines above.
    EXPECT_EQ(convert({dir + "/-rf.png", dir + "/locked.pdf"}, "merge").errors,
              QStringList{"Couldn't open the PDF (it may be locked)."});
}

TEST_F(HomeTest, CutoutOfAPhotoWithoutPeopleWritesNothing)
{
    setLanguage("en");
    const QString dir = home.desktop();
    // A landscape: sky over grass, a sun.
    QImage view(800, 500, QImage::Format_RGB32);
    QPainter painter(&view);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(90, 150, 230));
    sky.setColorAt(1, QColor(200, 220, 250));
    painter.fillRect(0, 0, 800, 300, sky);
    painter.fillRect(0, 300, 800, 200, QColor(60, 140, 50));
    painter.setBrush(QColor(250, 220, 80));
    painter.drawEllipse(QPoint(650, 90), 50, 50);
    painter.end();
    view.save(dir + "/view.jpg");
    const Completion done = convert({dir + "/view.jpg"}, "cutout");
    EXPECT_TRUE(done.outputs.isEmpty());
    EXPECT_EQ(done.errors, QStringList{"view.jpg: I couldn't find a person in this photo."});
    // Only the source is there: no cutout, not even an empty one, was written beside it.
    EXPECT_EQ(listing(dir), QStringList{"view.jpg"});
}
