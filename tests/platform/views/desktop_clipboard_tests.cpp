#include "platform/Clipboard.h"

#include "support/WidgetTestMain.h"

#include <QProcess>

namespace {

const QString kPeer = QStringLiteral(NOMLET_HELPER_DIR "/clipboard_peer");

// Another app copies; returns once it holds the clipboard.
std::unique_ptr<QProcess> copyElsewhere(const QStringList& args)
{
    auto peer = std::make_unique<QProcess>();
    peer->start(kPeer, QStringList{"own"} + args);
    EXPECT_TRUE(peer->waitForReadyRead(10000));
    EXPECT_EQ(peer->readLine(), "owned\n");
    return peer;
}

QString readElsewhere()
{
    QProcess peer;
    peer.start(kPeer, {"read"});
    // Our own event loop must run meanwhile: we serve the clipboard.
    EXPECT_TRUE(widgettest::until([&] { return peer.state() == QProcess::NotRunning; }));
    return QString::fromUtf8(peer.readAllStandardOutput());
}

// What a read brings back, as the clipboard history asks.
ClipboardContent readNow(Clipboard& clipboard, const QStringList& unlessOffered = {})
{
    QObject context;
    std::optional<ClipboardContent> out;
    clipboard.read(1 << 20, unlessOffered, &context, [&](const ClipboardContent& c) { out = c; });
    EXPECT_TRUE(widgettest::until([&] { return out.has_value(); }));
    return out.value_or(ClipboardContent{});
}

void endPeer(QProcess& peer)
{
    peer.terminate();
    peer.waitForFinished(5000);
}

} // namespace

// What other apps copy is seen with its change; a password manager's
// secret is seen as one.
TEST(SessionClipboard, SeesCopiesOfOtherAppsAndTheirSecretMark)
{
    SessionClipboard clipboard;
    ASSERT_TRUE(clipboard.available());
    const quint64 before = clipboard.changeCount();

    auto plain = copyElsewhere({"  merhaba dünya\n"});
    ASSERT_TRUE(widgettest::until([&] { return clipboard.changeCount() > before; }));
    const ClipboardContent plainRead = readNow(clipboard, {SessionClipboard::kSecretHint});
    EXPECT_EQ(plainRead.text, "  merhaba dünya\n");
    EXPECT_FALSE(plainRead.formats.contains(SessionClipboard::kSecretHint));

    const quint64 afterPlain = clipboard.changeCount();
    auto secret = copyElsewhere({"hunter2", "--secret"});
    ASSERT_TRUE(widgettest::until([&] { return clipboard.changeCount() > afterPlain; }));
    // Marked: the text is not even fetched.
    const ClipboardContent secretRead = readNow(clipboard, {SessionClipboard::kSecretHint});
    EXPECT_TRUE(secretRead.formats.contains(SessionClipboard::kSecretHint));
    EXPECT_FALSE(secretRead.text.has_value());
    EXPECT_EQ(readNow(clipboard).text, "hunter2");
    endPeer(*plain);
    endPeer(*secret);
}

// Our own copy counts as exactly one change (callers skip it by count) and
// reaches other apps, as text and as file locations.
TEST(SessionClipboard, OwnCopiesReachOtherAppsAsOneChangeEach)
{
    SessionClipboard clipboard;
    ASSERT_TRUE(clipboard.available());
    // The clipboard left empty by an earlier case's peer is a change too.
    widgettest::spin(300);
    const quint64 before = clipboard.changeCount();
    clipboard.setText("kopya · ğüşiöç");
    widgettest::spin(200);
    EXPECT_EQ(clipboard.changeCount(), before + 1);
    EXPECT_EQ(readElsewhere().toStdString(), "text:kopya · ğüşiöç\n");

    clipboard.setFiles({"/tmp/a b.pdf", "/tmp/ç.txt"});
    widgettest::spin(200);
    EXPECT_EQ(clipboard.changeCount(), before + 2);
    const QString files = readElsewhere();
    EXPECT_TRUE(files.endsWith("\nfile:/tmp/a b.pdf\nfile:/tmp/ç.txt\n")) << files.toStdString();
}

NOMLET_WIDGET_TEST_MAIN
