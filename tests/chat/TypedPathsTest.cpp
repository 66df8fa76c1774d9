// Paths typed or pasted into the chat's field: which insertions name
// existing files, and which stay text.
#include "chat/TypedPaths.h"
#include "support/TestHome.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Two real files on disk, because a path has to exist to be attached. The second name holds blanks
// and a non-ASCII letter, which exercises both unquoted paths and percent escapes.
class TypedPathsTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        report = home.write("Documents/rapor.pdf", "%PDF");
        notes = home.write("Documents/iki kelime ü.txt", "notlar");
    }
    static QUrl file(const QString& path) { return QUrl::fromLocalFile(path); }
    QString report;
    QString notes;
};

TEST_F(TypedPathsTest, InsertionsThatNameFiles)
{
    const QString percent = QUrl::fromLocalFile(notes).toString(QUrl::FullyEncoded);
    // Guards the escape case below: if the address held no escaped blank, that row would pass
    // without testing any decoding.
    ASSERT_TRUE(percent.contains("%20")) << percent.toStdString();
    // One edit of the field: its text before and after, and the addresses expected in order. The
    // first member is printed when the row fails.
    struct Case {
        const char* what;
        QString old;
        QString now;
        QList<QUrl> expected;
    };
    // Only the inserted part is examined. For "bak bu dosyaya", the shared "bak " and "bu dosyaya"
    // fall away and leave the path plus one blank, which is trimmed. Several lines count together:
    // one missing file rejects the whole paste, though a blank line does no harm.
    const QList<Case> cases{
        {"one path into an empty field", "", report, {file(report)}},
        {"a path with outer blanks and a line break", "", "  " + report + "\n", {file(report)}},
        {"a home path", "", "~/Documents/rapor.pdf", {file(report)}},
        {"a file address with percent escapes", "", percent, {file(notes)}},
        {"a trailing quote is dropped", "", report + "'", {file(report)}},
        {"quoted paths, one a line", "", report + "\"\n" + notes + "\"", {file(report), file(notes)}},
        {"several lines in order, a blank one between", "", notes + "\n\n" + report, {file(notes), file(report)}},
        {"a path pasted into a sentence", "bak bu dosyaya", "bak " + report + " bu dosyaya", {file(report)}},
        {"a path appended to text", "şuna bak ", "şuna bak " + report, {file(report)}},
        {"an unquoted path with a space", "", notes, {file(notes)}},
        {"a run that begins with a quote is no path", "", "\"" + report + "\"", {}},
        {"a half-matching multi-line paste attaches nothing", "", report + "\n" + home.home() + "/yok.txt", {}},
        {"a missing file", "", home.home() + "/yok.txt", {}},
        {"plain words", "", "merhaba dünya", {}},
        {"a lone slash typed after words", "a", "a/", {}},
        {"deleting text", report, "", {}},
        {"deleting part of a path", report + "x", report, {}},
        {"a file address of another computer", "", "file://sunucu" + report, {}},
        {"an unparseable file address", "", "file://%zz", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypedPaths::pathsTyped(c.old, c.now), c.expected) << c.what;
}

TEST_F(TypedPathsTest, TheInsertedRunCountsWhatTheUserSees)
{
    // An emoji and a letter with a combining accent are one character each:
    // the run never starts inside one.
    EXPECT_EQ(TypedPaths::insertedRun("a👍b", "a👍/xb"), "/x");
    // The letter and its accent are two QChars but one visible character, so the pair is matched
    // as a unit and the run begins at the slash.
    EXPECT_EQ(TypedPaths::insertedRun(QString("e\u0301"), QString("e\u0301/x")), "/x");
    // The shared start and shared end must not overlap. The three old letters are used up by the
    // start, leaving exactly one new letter.
    EXPECT_EQ(TypedPaths::insertedRun("aaa", "aaaa"), "a");
    EXPECT_EQ(TypedPaths::insertedRun("abc", "aXbc"), "X");
    // Folders count as files to attach.
    EXPECT_EQ(TypedPaths::fileURL(home.home() + "/Documents"), QUrl::fromLocalFile(home.home() + "/Documents"));
}

} // namespace
