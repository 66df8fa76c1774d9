#include "clipboard/ClipboardHistory.h"

#include "frame/Timers.h"

#include "support/FakeClipboard.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

class History : public ::testing::Test {
protected:
    void SetUp() override { history.start(); }
    // Another app copies, and the next poll looks.
    void copied(const std::optional<QString>& text, const QStringList& marks = {})
    {
        clipboard->copyElsewhere(text, false, marks);
        poll();
    }
    void poll() { timers.advance(ClipboardHistory::kPollMs); }

    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    ManualTimers timers;
    ClipboardHistory history{clipboard, timers};
};

QStringList numbered(int from, int to)
{
    QStringList out;
    for (int i = to; i >= from; --i)
        out << QString("text %1").arg(i);
    return out;
}

} // namespace

TEST_F(History, KeepsTheTwentyNewestOnceEachNewestFirst)
{
    for (int i = 1; i <= 25; ++i)
        history.add(QString("text %1").arg(i));
    EXPECT_EQ(history.items(), numbered(6, 25));

    // Still listed: moved to the front, not doubled; also when handed one
    // of the entries themselves, as the menu does.
    history.add(history.items().at(2));
    EXPECT_EQ(history.items().mid(0, 4), QStringList({"text 23", "text 25", "text 24", "text 22"}));
    history.add("text 10");
    EXPECT_EQ(history.items().first(), "text 10");
    EXPECT_EQ(history.items().count("text 10"), 1);
    EXPECT_EQ(history.items().size(), 20);
    // Dropped out earlier: first again, and the oldest goes.
    history.add("text 3");
    EXPECT_EQ(history.items().first(), "text 3");
    EXPECT_FALSE(history.items().contains("text 6"));
    EXPECT_EQ(history.items().size(), 20);

    // Case counts; the two spellings of an accented letter do not.
    history.add("Text 3");
    EXPECT_EQ(history.items().mid(0, 2), QStringList({"Text 3", "text 3"}));
    history.add(QString::fromUtf8("cafe\u0301"));
    history.add(QString::fromUtf8("caf\u00e9"));
    EXPECT_EQ(history.items().first(), QString::fromUtf8("caf\u00e9"));
    EXPECT_EQ(history.items().count(QString::fromUtf8("cafe\u0301")), 0);
}

TEST_F(History, RecordsCopiesTrimmedAndSkipsWhatIsNotText)
{
    copied("  word \n");
    copied(" \n\t ");
    copied(std::nullopt); // a picture, say
    copied("");
    EXPECT_EQ(history.items(), QStringList({"word"}));

    // Several copies within one interval: only the last is seen.
    clipboard->copyElsewhere("first");
    clipboard->copyElsewhere("second");
    poll();
    EXPECT_EQ(history.items(), QStringList({"second", "word"}));
    // No change, nothing new even when the text is read again.
    poll();
    EXPECT_EQ(history.items().size(), 2);
}

// Lengths are user-perceived characters: a letter with a combining accent
// is one, though it takes two code units.
TEST_F(History, RefusesTextsOfTwentyThousandCharacters)
{
    const QString accented = QString::fromUtf8("e\u0301");
    struct Case {
        QString text;
        bool kept;
    };
    const Case cases[] = {
        {QString(19999, 'a'), true},
        {QString(20000, 'b'), false},
        {accented.repeated(19999), true},
        {accented.repeated(20000), false},
        {"  " + QString(19999, 'c') + "\n", true},
    };
    for (const Case& c : cases) {
        copied(c.text);
        EXPECT_EQ(history.items().value(0) == c.text.trimmed(), c.kept) << c.text.size();
    }
    EXPECT_EQ(ClipboardHistory::length(accented.repeated(3) + QString::fromUtf8("👍🏽")), 4);
}

// Password managers mark their copies; such a copy is never kept, whatever
// the mark's kind.
TEST_F(History, NeverRecordsAMarkedCopy)
{
    for (const QString& mark : ClipboardHistory::secretTypes()) {
        copied("hunter2", {mark});
        EXPECT_TRUE(history.items().isEmpty()) << mark.toStdString();
    }
    clipboard->copyElsewhere("hunter2", true);
    poll();
    EXPECT_TRUE(history.items().isEmpty());
    copied("plain", {"text/html"});
    EXPECT_EQ(history.items(), QStringList({"plain"}));
}

// A copy far larger than the limit is refused by its size, never fetched.
TEST_F(History, RefusesAHugeCopyUnread)
{
    copied(QString(ClipboardHistory::kLongestBytes + 1, 'a'));
    EXPECT_TRUE(history.items().isEmpty());
    EXPECT_EQ(clipboard->reads, 1);
}

// Reads answer later: one at a time, the change meanwhile read after it,
// and an answer that arrives after a stop forgotten.
TEST_F(History, SlowReadsOneAtATime)
{
    clipboard->slowReads = true;
    copied("first");
    copied("second");
    EXPECT_EQ(clipboard->reads, 1);
    clipboard->answerReads();
    // The fake answers with what is there by then.
    EXPECT_EQ(history.items(), QStringList({"second"}));
    poll();
    EXPECT_EQ(clipboard->reads, 2);
    clipboard->answerReads();
    EXPECT_EQ(history.items(), QStringList({"second"}));

    copied("late");
    history.stop();
    history.start();
    clipboard->answerReads();
    EXPECT_TRUE(history.items().isEmpty());
    copied("after");
    clipboard->answerReads();
    EXPECT_EQ(history.items(), QStringList({"after"}));
}

TEST_F(History, CopyingBackIsNotRecordedTwice)
{
    copied("one");
    copied("two");
    history.copy("one");
    EXPECT_EQ(clipboard->content, "one");
    EXPECT_EQ(history.items(), QStringList({"one", "two"}));
    poll();
    EXPECT_EQ(history.items(), QStringList({"one", "two"}));
    // The next copy of another app counts again.
    copied("two");
    EXPECT_EQ(history.items(), QStringList({"two", "one"}));
}

TEST_F(History, StoppingForgetsAndStartingIgnoresWhatIsThere)
{
    history.stop();
    clipboard->copyElsewhere("before start");
    history.start();
    EXPECT_TRUE(history.running());
    poll();
    EXPECT_TRUE(history.items().isEmpty());

    copied("kept");
    EXPECT_EQ(history.items(), QStringList({"kept"}));
    history.stop();
    EXPECT_FALSE(history.running());
    EXPECT_TRUE(history.items().isEmpty());
    clipboard->copyElsewhere("while off");
    poll();
    history.start();
    poll();
    EXPECT_TRUE(history.items().isEmpty());
    copied("after");
    EXPECT_EQ(history.items(), QStringList({"after"}));
}

TEST(ClipboardHistoryPreview, OneLineCutAtFortySixCharacters)
{
    const QString emoji = QString::fromUtf8("👍🏽"); // one character of four code units
    struct Case {
        QString text;
        QString title;
    };
    const Case cases[] = {
        {QString(48, 'a'), QString(48, 'a')},
        {QString(49, 'a'), QString(46, 'a') + "…"},
        {"one\ntwo\tthree\r", "one two three\r"},
        {QString(45, 'a') + emoji + QString(10, 'b'), QString(45, 'a') + emoji + "…"},
        {emoji.repeated(48), emoji.repeated(48)},
        {emoji.repeated(49), emoji.repeated(46) + "…"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClipboardHistory::preview(c.text), c.title) << c.text.toStdString();
}
