// Sending feedback: the record, the log excerpt and its alert, the
// clipboard without a service, and the request to a service on loopback.

#include "ai/AIServer.h"
#include "base/Lang.h"
#include "onboarding/FeedbackSender.h"
#include "privacy/Privacy.h"
#include "platform/Defaults.h"

#include "support/FakeClipboard.h"
#include "FeedbackRequest.h"

#include "support/FakePrompter.h"
#include "support/FifoGuard.h"
#include "support/FakeProvider.h"
#include "support/PrivateDisplay.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Bytes this process has read so far, from /proc/self/io.
qint64 bytesRead()
{
    // The rchar count covers what read calls return, whether it comes from disk or from the page
    // cache, so the zeros of a sparse file count as well. That lets a test tell how much of a file
    // was read by taking the count before and after.
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    // The label is six characters long, so "rchar: 4096" leaves " 4096" after mid(6), and trimming
    // gives the number.
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return 0;
}

// Filled by the callback of a send. The count is kept beside the result so that a callback run
// twice shows up, not just the last answer.
struct Answer {
    int calls = 0;
    bool ok = false;
    QString message;
};

// Runs each test in a throwaway home with the service address pointed at the loopback provider.
// The sender gets fakes for the alert and the clipboard, so a test scripts the button in prompter,
// then looks at service.exchanges, prompter.alerts or clipboard.content to see what went out.
class Feedback : public HomeTest {
protected:
    void SetUp() override
    {
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
        // The address is shared by the whole process and some tests here change it again, so the
        // earlier one is kept for TearDown to put back.
        saved = AIServer::url();
        AIServer::setUrl(service.base());
        log = home.home() + "/notes/olaylar.log";
    }
    void TearDown() override { AIServer::setUrl(saved); }

    const Privacy shield{&Defaults::standard()};

    // Writes the same file that the log member points to; the two paths have to stay in step, or
    // the sender would look at a file no test fills.
    void writeLog(const QByteArray& bytes)
    {
        home.write("notes/olaylar.log", bytes);
    }

    // Sends and waits for the answer.
    Answer send(const QString& text, const QString& name, bool includeLog)
    {
        // The callback holds a reference to this local, which is why the wait comes before the
        // return.
        Answer answer;
        FeedbackSender::send({prompter, &clipboard, log, shield}, text, name, includeLog, [&](bool ok, const QString& message) {
            ++answer.calls;
            answer.ok = ok;
            answer.message = message;
        });
        EXPECT_TRUE(waitFor([&] { return answer.calls > 0; }));
        waitFor([] { return false; }, 50); // a second call would come now
        EXPECT_EQ(answer.calls, 1);
        return answer;
    }

    // With no request yet this gives an empty object, whose "log" is undefined and equals no
    // string, so a request that never came fails the comparison instead of crashing the test.
    QJsonObject lastRecord() const
    {
        return service.exchanges.isEmpty() ? QJsonObject() : service.exchanges.last().json();
    }

    FakeProvider service;
    FakePrompter prompter;
    FakeClipboard clipboard;
    QString saved;
    QString log;
};

TEST_F(Feedback, VersionTexts)
{
    EXPECT_EQ(FeedbackSender::version("1.0", "42"), "1.0 (42)");
    EXPECT_EQ(FeedbackSender::version("", ""), "dev (-)");
    EXPECT_EQ(FeedbackSender::version("", "7"), "dev (7)");
}

TEST_F(Feedback, TheRequestCarriesFiveStringsAndTheServiceHeaders)
{
    service.queue(FakeProvider::json({}, 200));
    const Answer answer = send("  it broke\n", "", false);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.message, "Thanks! Your feedback arrived.");
    ASSERT_EQ(service.exchanges.size(), 1);
    const FakeProvider::Exchange& asked = service.exchanges.first();
    expectFeedbackPost(asked);
    const QJsonObject record = asked.json();
    // QJsonObject gives its keys sorted, so this list is alphabetical whatever order the sender
    // fills them in. The comparison is exact: a sixth member would fail it too.
    EXPECT_EQ(record.keys(), QStringList({"log", "mac", "name", "text", "version"}));
    for (const QJsonValue& value : record)
        EXPECT_TRUE(value.isString());
    EXPECT_EQ(record.value("text"), "  it broke\n"); // as typed
    EXPECT_EQ(record.value("name"), "");
    EXPECT_EQ(record.value("version"), FeedbackSender::version());
    EXPECT_EQ(record.value("mac"), FeedbackSender::machine());
    // Without the log the member is still sent, as an empty string, and no alert is shown, since
    // there is nothing to agree to.
    EXPECT_EQ(record.value("log"), "");
    EXPECT_TRUE(prompter.alerts.isEmpty());
}

TEST_F(Feedback, AnswersOtherThan200AreFailures)
{
    const QByteArray error = R"({"error":{"message":"Too many messages today."}})";
    const QString fallback = "Couldn't send. Check your connection and try again.";
    // Only 200 is success, so even 201 gives the general text. The service's own words are used
    // just when "error" is an object with a "message"; an "error" that is a plain string, or a
    // body that is not JSON, falls back.
    const struct {
        FakeProvider::Reply reply;
        QString message;
    } cases[] = {
        {FakeProvider::json({}, 201), fallback},
        {FakeProvider::raw(429, error, "application/json"), "Too many messages today."},
        {FakeProvider::raw(500, R"({"error":"plain"})", "application/json"), fallback},
        {FakeProvider::raw(502, "<html>", "text/html"), fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.status);
        service.queue(c.reply);
        const Answer answer = send("x", "Ada", false);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.message, c.message);
    }
    // No answer at all.
    AIServer::setUrl("http://127.0.0.1:1");
    // A failed connection has to come back through the same callback, exactly once, with the
    // general text.
    const Answer answer = send("x", "Ada", false);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.message, fallback);
}

TEST_F(Feedback, TheLogExcerptIsTheMaskedEndOfTheLog)
{
    QByteArray bytes;
    // The doubled newline puts an empty line after each numbered one; the excerpt must drop these
    // before it counts its 150 lines.
    for (int i = 1; i <= 400; ++i)
        bytes += "line " + QByteArray::number(i) + "\n\n";
    bytes += "ate /home/u/banka_ekstresi.pdf\ncard 4111 1111 1111 1111\n";
    writeLog(bytes);
    const QStringList lines = FeedbackSender::logExcerpt(log, Privacy(&Defaults::standard())).split(u'\n');
    ASSERT_EQ(lines.size(), 150);
    EXPECT_EQ(lines.first(), "line 253");
    EXPECT_EQ(lines.at(147), "line 400");
    EXPECT_EQ(lines.at(148), "[line about a private file]");
    EXPECT_FALSE(lines.at(149).contains("4111")) << lines.at(149).toStdString();

    // A missing log, a log of empty lines and a log with bytes that are not UTF-8 all give an
    // empty excerpt. In the last case the readable "ok" line is given up too.
    EXPECT_EQ(FeedbackSender::logExcerpt(home.root() + "/missing.log", Privacy(&Defaults::standard())), "");
    writeLog("\n\n\n");
    EXPECT_EQ(FeedbackSender::logExcerpt(log, Privacy(&Defaults::standard())), "");
    writeLog("ok\n\xff\xfe\n");
    EXPECT_EQ(FeedbackSender::logExcerpt(log, Privacy(&Defaults::standard())), "");
}

// The excerpt never waits on a FIFO at the log's name and reads only the
// end of a huge log; a log just moved aside still gives its last lines.
TEST_F(Feedback, TheLogExcerptReadsOnlyTheEndOfARegularFile)
{
    // Nothing has written a log in this test yet, so the folder must be made before the FIFO can
    // be put in it.
    QDir().mkpath(home.home() + "/notes");
    {
        // Opening a FIFO for reading normally blocks until a writer comes. The inner scope ends
        // the guard before the name is used for a regular file.
        FifoGuard fifo(log);
        ASSERT_TRUE(fifo.made());
        EXPECT_EQ(FeedbackSender::logExcerpt(log, Privacy(&Defaults::standard())), "");
        EXPECT_FALSE(fifo.freed()) << "the excerpt waited on a FIFO";
    }
    QFile::remove(log);

    writeFileOfSize(log, qint64(300) << 20); // sparse: no disk taken
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::Append));
    for (int i = 1; i <= 200; ++i)
        file.write("line " + QByteArray::number(i) + "\n");
    // Closing flushes the buffered lines to the file, so the excerpt finds all 200.
    file.close();
    // Its end is read, not the 300 MB before it.
    const qint64 readBefore = bytesRead();
    const QStringList lines = FeedbackSender::logExcerpt(log, Privacy(&Defaults::standard())).split(u'\n');
    // Reading the whole file would add more than 314 million bytes; the limit is 16 << 20, about
    // 16.8 million.
    EXPECT_LT(bytesRead() - readBefore, qint64(16) << 20);
    ASSERT_EQ(lines.size(), 150);
    EXPECT_EQ(lines.first(), "line 51");
    EXPECT_EQ(lines.last(), "line 200");

    // Just moved aside: the older lines come from there.
    ASSERT_TRUE(QFile::rename(log, log + ".1"));
    writeLog("new 1\nnew 2\n");
    // The new log gives 2 lines and the moved one fills the other 148, so the first is 200 - 148 +
    // 1 = 53. Older lines stay in front of newer ones.
    const QStringList joined = FeedbackSender::logExcerpt(log, Privacy(&Defaults::standard())).split(u'\n');
    ASSERT_EQ(joined.size(), 150);
    EXPECT_EQ(joined.first(), "line 53");
    EXPECT_EQ(joined.last(), "new 2");
}

TEST_F(Feedback, TheLogIsShownBeforeItGoes)
{
    writeLog("ate a.txt\nspat b.txt\n");
    const QString excerpt = FeedbackSender::logExcerpt(log, Privacy(&Defaults::standard()));
    service.fallback = [](const FakeProvider::Exchange&) { return FakeProvider::json({}, 200); };

    // Answers are positions in the alert's button list, so changing the order of the buttons
    // changes what these numbers mean.
    prompter.answers = {0}; // "Send with log"
    EXPECT_TRUE(send("x", "", true).ok);
    ASSERT_EQ(prompter.alerts.size(), 1);
    const Prompter::Alert& alert = prompter.alerts.first();
    EXPECT_EQ(alert.message, "This log will be sent too");
    EXPECT_EQ(alert.informative, "It helps us find the problem. Private file names and numbers are hidden.");
    EXPECT_EQ(alert.buttons, QStringList({"Send with log", "Send without log", "Cancel"}));
    EXPECT_EQ(alert.detail, excerpt);
    EXPECT_EQ(lastRecord().value("log"), "ate a.txt\nspat b.txt");

    prompter.answers = {1}; // "Send without log": the member stays, empty
    EXPECT_TRUE(send("x", "", true).ok);
    EXPECT_EQ(lastRecord().value("log"), QJsonValue(""));

    // Position 2 is Cancel and -1 is an alert closed without a button; both stop the whole send,
    // not only the log.
    for (int cancel : {2, -1}) {
        prompter.answers = {cancel};
        const Answer answer = send("x", "", true);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.message, "Not sent.");
    }
    // One request for each of the first two sends; the cancelled ones added none.
    EXPECT_EQ(service.exchanges.size(), 2);

    // An empty log asks nothing.
    writeLog("");
    EXPECT_TRUE(send("x", "", true).ok);
    // Alerts pile up over the test: two from the sends that went through and two from the
    // cancelled ones. The empty log adds no fifth.
    EXPECT_EQ(prompter.alerts.size(), 4);
    EXPECT_EQ(lastRecord().value("log"), "");
}

TEST_F(Feedback, WithoutAServiceTheTextGoesToTheClipboard)
{
    AIServer::setUrl(QString());
    writeLog("ate a.txt\n");
    prompter.answers = {0};
    const Answer answer = send("Lovely monster", "Ada", true);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.message, "The server isn't set up yet; your text is copied to the clipboard so you can send it as "
                              "a message.");
    // The whole content is compared, so neither the name nor the log line may slip into the copied
    // text, even though both were given.
    EXPECT_EQ(clipboard.content,
              "Lovely monster\n\n— " + FeedbackSender::version() + ", " + FeedbackSender::machine());

    // Nothing copied is not reported as copied.
    clipboard.isAvailable = false;
    // Drops the text left by the first send, so the second starts with nothing copied.
    clipboard.content.reset();
    EXPECT_FALSE(send("Lovely monster", "Ada", false).ok);
    EXPECT_TRUE(service.exchanges.isEmpty());
}

} // namespace
