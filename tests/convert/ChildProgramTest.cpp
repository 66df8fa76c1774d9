#include "ConvertFixtures.h"

#include "convert/Workspace.h"
#include "privacy/Safety.h"

#include <QDir>
#include <QUuid>

using namespace ConvertFixtures;

namespace {

// A private system temporary folder, so that what the converters' programs
// leave in it shows.
class ChildPrograms : public HomeTest {
protected:
    void SetUp() override
    {
        m_savedTmp = qgetenv("TMPDIR");
        m_tmp = home.root() + "/system-tmp";
        QDir().mkpath(m_tmp);
        qputenv("TMPDIR", QFile::encodeName(m_tmp));
        setLanguage("en");
    }
    void TearDown() override
    {
        Workspace::capTime(0);
        if (m_savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTmp);
    }
    QStringList leftInTmp() const
    {
        return QDir(m_tmp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QString m_tmp;
    QByteArray m_savedTmp;
};

} // namespace

TEST_F(ChildPrograms, RunInTheirOwnTemporaryFolderWithCappedMemory)
{
    const QString work = home.root() + "/is";
    ProcessRunner::Options o;
    o.program = "/bin/sh";
    o.arguments = {"-c", "ulimit -v; echo \"$TMPDIR\"; touch \"$TMPDIR/kalinti\""};
    const ProcessRunner::Result r = Workspace::run(o, work);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.stdoutBytes, QByteArray::number(Workspace::kMaxAddressSpace / 1024) + '\n' + (work + "/tmp\n").toUtf8());
    EXPECT_FALSE(QFileInfo::exists(work + "/tmp")); // gone with what the program left

    // soffice makes its socket in /tmp whatever TMPDIR says: given the
    // folder it works in, a program's /tmp is the private folder as well.
    if (!Safety::sandboxAvailable())
        GTEST_SKIP() << "bwrap cannot run here";
    const QString name = "kalinti-" + QUuid::createUuid().toString(QUuid::Id128);
    o.arguments = {"-c", "touch /tmp/" + name + " && ls " + work + "/girdi.txt"};
    ASSERT_TRUE(QDir().mkpath(work) && QFile(work + "/girdi.txt").open(QIODevice::WriteOnly));
    const ProcessRunner::Result own = Workspace::run(o, work + "/adim", work);
    EXPECT_TRUE(own.ok()) << own.stderrBytes.constData();
    EXPECT_FALSE(QFileInfo::exists("/tmp/" + name));
    EXPECT_FALSE(QFileInfo::exists(work + "/adim/tmp"));
}

// soffice, gs and ffmpeg: cut short, every converter says it took too long,
// and nothing of theirs is left in the temporary folder, cut short or not.
TEST_F(ChildPrograms, ATimeOutSaysSoAndLeavesNothingBehind)
{
    const QString rtf = home.write("Documents/not.rtf", "{\\rtf1\\ansi Merhaba.}");
    const QString doc = pdf(home.documents() + "/rapor.pdf", 3, false);
    const QString film = home.documents() + "/film.mp4";
    ASSERT_TRUE(run("ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2",
                               "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", film})
                    .ok());

    // Whole, a document conversion through soffice leaves nothing behind.
    const Converter::Report whole = Converter::convertNow({rtf}, "txt");
    EXPECT_EQ(whole.errors, QStringList());
    EXPECT_EQ(leftInTmp(), QStringList());

    Workspace::capTime(1);
    const struct {
        QString path;
        QString key;
    } cases[] = {{rtf, "pdf"}, {doc, "small"}, {film, "gif"}, {film, "small"}};
    for (const auto& c : cases) {
        SCOPED_TRACE((c.path + " " + c.key).toStdString());
        const Converter::Report cut = Converter::convertNow({c.path}, c.key);
        EXPECT_EQ(cut.outputs, QStringList());
        EXPECT_EQ(cut.errors, QStringList{QFileInfo(c.path).fileName() + ": The conversion took too long."});
        EXPECT_EQ(leftInTmp(), QStringList());
    }
}
