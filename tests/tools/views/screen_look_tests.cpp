// The screen look on a real X display: the root window grabbed, read by the
// privacy shield, and the picture never left behind; the clipboard as
// another program (xclip) reads it back.
#include "platform/Clipboard.h"
#include "platform/ScreenGrab.h"
#include "platform/Defaults.h"
#include "privacy/Privacy.h"
#include "tools/ScreenTools.h"

#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/WidgetTestMain.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>

using namespace widgettest;

namespace {

struct Screen {
    TestHome home;
    FakePrompter prompter;
    Privacy privacy{&Defaults::standard()};
    QLabel window;
    QString grabbed;

    explicit Screen(const QString& text)
    {
        window.setText(text);
        window.setStyleSheet("background: white; color: black; font: 64px 'DejaVu Sans';");
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setGeometry(0, 0, 1400, 400);
        window.show();
        EXPECT_TRUE(until([&] { return window.isVisible(); }));
        spin(300);
    }

    BrainOutput look()
    {
        ScreenTools::Hands hands;
        hands.prompter = &prompter;
        hands.grab = [this](const QString& path, std::function<void(bool)> done) {
            grabbed = path;
            done(ScreenGrab::saveTo(path));
        };
        hands.shieldOn = [this] { return privacy.enabled(); };
        hands.contentReason = [this](const QString& path) { return privacy.contentReason(path); };
        ScreenTools tools(std::move(hands));
        BrainOutput out{"unset", {}};
        tools.lookAtScreen([&](const BrainOutput& o) { out = o; });
        return out;
    }
};

// What another program gets when it asks for `type`, while we serve it.
QString readBack(const QString& type)
{
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-o", "-t", type});
    EXPECT_TRUE(until([&] { return xclip.state() == QProcess::NotRunning; }));
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

} // namespace

TEST(ScreenLook, AWindowShowingACardNumberIsRefusedAndTheFileDeleted)
{
    Screen screen("4111 1111 1111 1111");
    screen.prompter.answers = {1, 1};
    const BrainOutput out = screen.look();
    EXPECT_TRUE(out.text.startsWith("Gizlilik kalkanı: ekranda ")) << out.text.toStdString();
    EXPECT_TRUE(out.images.isEmpty());
    EXPECT_EQ(screen.prompter.alerts.size(), 1);
    ASSERT_FALSE(screen.grabbed.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(screen.grabbed));
}

TEST(ScreenLook, APlainScreenGoesOutAfterTwoYeses)
{
    Screen screen("Toplanti saat 14:00");
    screen.prompter.answers = {1, 1};
    const BrainOutput out = screen.look();
    EXPECT_EQ(out.text, "Ekran görüntüsü eklendi.");
    ASSERT_EQ(out.images.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(screen.grabbed));
}

TEST(ScreenLook, TheClipboardReadsBackInOtherPrograms)
{
    if (QStandardPaths::findExecutable("xclip").isEmpty())
        GTEST_SKIP() << "xclip is not installed";
    SessionClipboard clipboard;
    ASSERT_TRUE(clipboard.available());
    clipboard.setHtml("<meta charset=\"utf-8\"><h1>Başlık</h1><p>x</p>", "Başlık\nx");
    EXPECT_EQ(readBack("text/html"), "<meta charset=\"utf-8\"><h1>Başlık</h1><p>x</p>");
    EXPECT_EQ(readBack("UTF8_STRING"), "Başlık\nx");
    clipboard.setText("düz metin");
    EXPECT_EQ(readBack("UTF8_STRING"), "düz metin");
}

NOMLET_WIDGET_TEST_MAIN
