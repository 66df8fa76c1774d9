// The clipboard history against owners that hang or offer far too much, on
// an X display of the program's own: the main thread keeps running, and a
// huge copy is refused without being fetched.
#include "clipboard/ClipboardHistory.h"

#include "frame/Timers.h"
#include "platform/Clipboard.h"
#include "platform/X11SelectionReader.h"

#include "support/WidgetTestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace {

const QString kOwner = QStringLiteral(NOMLET_HELPER_DIR "/clipboard_owner");

std::unique_ptr<QProcess> own(const QStringList& args)
{
    auto owner = std::make_unique<QProcess>();
    owner->start(kOwner, args);
    EXPECT_TRUE(owner->waitForReadyRead(20000));
    EXPECT_EQ(owner->readLine(), "owned\n");
    return owner;
}

void end(QProcess& owner)
{
    owner.kill();
    owner.waitForFinished(5000);
}

// The longest the main thread went without running its event loop while
// `running` held, in milliseconds.
qint64 longestStall(const std::function<bool()>& running, int ms)
{
    QElapsedTimer whole;
    whole.start();
    QElapsedTimer since;
    since.start();
    qint64 longest = 0;
    while (running() && whole.elapsed() < ms) {
        widgettest::spin(5);
        longest = std::max(longest, since.restart());
    }
    return longest;
}

// The process's peak resident memory, in kB.
qint64 peakKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

struct Read {
    bool done = false;
    qint64 callMs = 0; // spent in the call itself, on the main thread
    qint64 ms = 0;
    ClipboardContent content;
};

// Reads as the history does, and times it.
std::shared_ptr<Read> startRead(Clipboard& clipboard, QObject* context)
{
    auto read = std::make_shared<Read>();
    auto t = std::make_shared<QElapsedTimer>();
    t->start();
    clipboard.read(ClipboardHistory::kLongestBytes, ClipboardHistory::secretTypes(), context,
                   [read, t](const ClipboardContent& c) {
                       read->done = true;
                       read->ms = t->elapsed();
                       read->content = c;
                   });
    read->callMs = t->elapsed();
    return read;
}

class Owners : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(clipboard->available()); }
    // Waits until the copy of another app is seen as a change.
    void changed()
    {
        ASSERT_TRUE(widgettest::until([&] { return clipboard->changeCount() > seen; }));
        seen = clipboard->changeCount();
    }

    std::shared_ptr<SessionClipboard> clipboard = std::make_shared<SessionClipboard>();
    quint64 seen = clipboard->changeCount();
    QObject context;
};

} // namespace

// An app that takes the clipboard and never answers: the history's poll
// goes on and the main thread never stalls; the read gives up on its own.
// A read on the main thread would hold it for the whole answer time, so
// that is the bound (the figures themselves: bench/clipboard).
TEST_F(Owners, AHangingOwnerNeverHoldsTheMainThread)
{
    QtTimers timers;
    ClipboardHistory history(clipboard, timers);
    history.start();
    auto owner = own({"hang"});
    changed();
    const qint64 stall = longestStall([] { return true; }, ClipboardHistory::kPollMs + 2 * X11SelectionReader::kAnswerMs);
    EXPECT_LT(stall, X11SelectionReader::kAnswerMs);
    EXPECT_TRUE(history.items().isEmpty());

    auto read = startRead(*clipboard, &context);
    EXPECT_LT(read->callMs, X11SelectionReader::kAnswerMs);
    EXPECT_TRUE(widgettest::until([&] { return read->done; }, 60000));
    EXPECT_TRUE(read->content.noAnswer);
    end(*owner);
}

// 50 MB of copied text: the size is asked first and the text never
// fetched, so refusing it takes neither time nor memory.
TEST_F(Owners, FiftyMegabytesAreRefusedUnread)
{
    auto owner = own({"qt", QString::number(50 * 1024 * 1024)});
    changed();
    const qint64 peakBefore = peakKb();
    auto read = startRead(*clipboard, &context);
    const qint64 stall = longestStall([&] { return !read->done; }, 60000);
    ASSERT_TRUE(read->done);
    const qint64 grown = peakKb() - peakBefore;
    // Refused, also when the owner is slow to make 50 MB on a busy machine.
    EXPECT_TRUE(read->content.tooLarge);
    EXPECT_FALSE(read->content.noAnswer);
    EXPECT_FALSE(read->content.text.has_value());
    EXPECT_LT(read->callMs, X11SelectionReader::kAnswerMs);
    EXPECT_LT(stall, X11SelectionReader::kAnswerMs);
    EXPECT_LT(grown, 20 * 1024);

    QtTimers timers;
    ClipboardHistory history(clipboard, timers);
    history.start();
    auto second = own({"qt", QString::number(50 * 1024 * 1024)});
    changed();
    widgettest::spin(ClipboardHistory::kPollMs + 500);
    EXPECT_TRUE(history.items().isEmpty());
    end(*owner);
    end(*second);
}

// A text under the limit that comes in parts is read to its end and kept;
// a small copy of a Qt app is kept too.
TEST_F(Owners, TextsInPartsAndWholeAreKept)
{
    QtTimers timers;
    ClipboardHistory history(clipboard, timers);
    history.start();
    auto parts = own({"incr", "39000"});
    changed();
    ASSERT_TRUE(widgettest::until([&] { return !history.items().isEmpty(); }));
    EXPECT_EQ(history.items().first(), QString::fromUtf8("ğ").repeated(19500));

    auto small = own({"qt", "12"});
    changed();
    ASSERT_TRUE(widgettest::until([&] { return history.items().size() == 2; }));
    EXPECT_EQ(history.items().first(), QString(12, 'a'));
    end(*parts);
    end(*small);
}

NOMLET_WIDGET_TEST_MAIN
