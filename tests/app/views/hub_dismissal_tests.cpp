// The hub's popup and the clicks around it, in the composed program with the
// AI on, under a window manager, with the real pointer: the first click on a
// bubble's offer while the hub is open closes the hub and does the offer's
// work; and after a session of a question, a drop, a tidy, a presentation, a
// dictation attempt and a care card, a click outside still closes the hub:
// every page on the desktop or another program's window, the chat page
// (which stays open while the user works elsewhere) on the monster.
#include "belly/BellyPages.h"
#include "support/WidgetTestMain.h"

#include "app/AppDelegate.h"
#include "belly/Store.h"
#include "chat/views/CommandView.h"
#include "frame/views/HubPopover.h"
#include "frame/views/HubModule.h"
#include "frame/views/HubView.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/Paths.h"
#include "ui/PaintedButton.h"

#include "support/ChattingApp.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>

using namespace widgettest;

namespace {

class HubClicks : public ChattingApp {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "openbox and xdotool are needed";
        ChattingApp::SetUp();
        options.ai = true;
        raw(Defaults::standard()).set("yenilikler-1.0", true);
        manager.start("openbox", {"--sm-disable"});
        ASSERT_TRUE(manager.waitForStarted());
        spin(500);
    }
    void TearDown() override
    {
        ChattingApp::TearDown();
        for (QProcess* process : {&other, &manager})
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
    }

    static void pointAt(QPoint p) { QProcess::execute("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y())}); }
    static void clickAt(QPoint p)
    {
        pointAt(p);
        QProcess::execute("xdotool", {"click", "1"});
    }
    // A click on the monster's head, reached from just beside it: a long
    // sweep of the pointer over it would tickle it. A moment after the click
    // before, which the hub may take for the same click.
    void clickMonster()
    {
        spin(HubPopover::kJustClosedMs + 100);
        const QRect frame = delegate->monster()->frameGeometry();
        pointAt(QPoint(frame.left() - 4, frame.top() + frame.height() / 3));
        spin(200);
        clickAt(QPoint(frame.center().x(), frame.top() + frame.height() / 3));
    }
    // Another program's window, left of the hub.
    void startOther()
    {
        other.start(QStringLiteral(NOMLET_HELPER_DIR "/drag_source"), {"40", "260", home.desktop()});
        ASSERT_TRUE(other.waitForStarted());
        ASSERT_TRUE(until([&] { return other.canReadLine(); }));
        spin(300);
    }
    HubPopover* hub() { return delegate->popover(); }
    bool shown() { return until([&] { return hub()->isVisible(); }, 5000); }
    bool closed() { return until([&] { return !hub()->isVisible(); }, 5000); }
    // Stays closed: the click that closed it did not open it again.
    bool staysClosed()
    {
        spin(800);
        return !hub()->isVisible();
    }

    // Where the user clicks outside: every page but the chat closes on the
    // desktop and on another program's window; the chat page stays through
    // those and closes when the monster is touched.
    void clicksOutsideClose(const char* after)
    {
        SCOPED_TRACE(after);
        if (hub()->isVisible()) {
            hub()->dismiss();
            spin(300);
        }
        const QPoint desktop(100, 100), otherWindow(100, 320);
        clickMonster();
        ASSERT_TRUE(shown());
        EXPECT_EQ(delegate->hub().tab(), BellyPages::belly);
        clickAt(desktop);
        EXPECT_TRUE(closed()) << "the belly page, a click on the desktop";
        clickMonster();
        ASSERT_TRUE(shown());
        clickAt(otherWindow);
        EXPECT_TRUE(closed()) << "the belly page, a click on another program";

        delegate->hubModule().showHub("chat");
        ASSERT_TRUE(shown());
        spin(300);
        clickAt(desktop);
        clickAt(otherWindow);
        spin(500);
        EXPECT_TRUE(hub()->isVisible()) << "the chat page stays while the user works elsewhere";
        clickMonster();
        EXPECT_TRUE(closed()) << "the chat page, a click on the monster";
        EXPECT_TRUE(staysClosed());
    }

    QProcess manager;
    QProcess other;
};

} // namespace

// The Downloads offer clicked while the hub is open: the click closes the
// hub and reaches the bubble, whose offer hands the file to the AI.
TEST_F(HubClicks, TheFirstClickOnTheDownloadsOfferWhileTheHubIsOpenHandsTheFileOver)
{
    raw(Defaults::standard()).set("indirilenIzle", true);
    build();
    launch();
    ASSERT_TRUE(until([&] { return delegate->monster()->isVisible(); }));
    spin(500);
    QDir().mkpath(Paths::downloads());
    QFile download(Paths::downloads() + "/quarterly.pdf");
    ASSERT_TRUE(download.open(QIODevice::WriteOnly));
    download.write("%PDF-1.4 numbers");
    download.close();
    timers->advance(4000);
    timers->advance(4000);
    ASSERT_EQ(delegate->bubble().text(), "quarterly.pdf landed in Downloads. Want me to put it away?");

    clickMonster();
    ASSERT_TRUE(shown());
    spin(400);
    ASSERT_TRUE(delegate->bubble().window()->isVisible());
    const qsizetype asked = fake.exchanges.size();
    clickAt(delegate->bubble().window()->frameGeometry().center());
    EXPECT_TRUE(closed());
    ASSERT_TRUE(until([&] { return fake.exchanges.size() > asked; })) << "no hand-over went out";
    EXPECT_TRUE(userText(fake.exchanges.at(asked)).contains("quarterly.pdf")) << userText(fake.exchanges.at(asked)).toStdString();
    EXPECT_TRUE(staysClosed());
}

TEST_F(HubClicks, AfterASessionClicksOutsideStillCloseTheHub)
{
    // The presentation opens in a stand-in for LibreOffice Impress: another
    // program's window that comes up and takes the focus.
    const QString bin = home.root() + "/bin";
    QDir().mkpath(bin);
    QFile impress(bin + "/libreoffice");
    ASSERT_TRUE(impress.open(QIODevice::WriteOnly));
    impress.write(QStringLiteral("#!/bin/sh\necho $$ > \"%1/impress.pid\"\nexec \"%2/drag_source\" 700 40 /dev/null\n")
                      .arg(home.root(), NOMLET_HELPER_DIR)
                      .toUtf8());
    impress.close();
    impress.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ":" + path);
    const std::shared_ptr<void> restore(nullptr, [&](void*) {
        qputenv("PATH", path);
        // Only while it is still the stand-in: the number of a program that
        // ended may be another's by now.
        QFile pid(home.root() + "/impress.pid");
        if (pid.open(QIODevice::ReadOnly))
            if (const int id = pid.readAll().trimmed().toInt(); id > 1) {
                QFile command(QStringLiteral("/proc/%1/cmdline").arg(id));
                if (command.open(QIODevice::ReadOnly) && command.readAll().contains("/drag_source"))
                    ::kill(id, SIGKILL);
            }
    });

    raw(Defaults::standard()).set("halHatirSor", true);
    build();
    launch();
    MonsterView* monster = delegate->monster();
    ASSERT_TRUE(until([&] { return monster->isVisible(); }));
    spin(500);
    startOther();
    clicksOutsideClose("the start");

    // A question on the chat page.
    delegate->hubModule().showHub("chat");
    ASSERT_TRUE(shown());
    auto* page = qobject_cast<CommandView*>(hub()->view()->currentPage());
    ASSERT_NE(page, nullptr);
    page->field()->insertPlainText("What can you do?");
    page->sendButton()->click();
    ASSERT_TRUE(until([&] { return page->answerLabel()->isVisible(); }));
    clicksOutsideClose("a question");

    // A file dropped on the monster.
    const QString file = home.desktop() + "/notes.txt";
    QFile notes(file);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("notes");
    notes.close();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    const QPointF centre(monster->width() / 2.0, monster->height() / 2.0);
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(monster, &enter);
    QDropEvent drop(centre, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(monster, &drop);
    ASSERT_TRUE(until([&] {
        delegate->store().settle(0);
        return delegate->store().files().size() == 1;
    }));
    clicksOutsideClose("a drop");

    // The desktop tidied.
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        QFile f(home.desktop() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    delegate->run("eatDesktop");
    ASSERT_TRUE(until([&] {
        delegate->store().settle(0);
        return delegate->store().files().size() == 4;
    }));
    clicksOutsideClose("a tidy");

    // A presentation, written and opened in the stand-in.
    const QJsonObject slide{{"baslik", "Plans"}, {"maddeler", QJsonArray{"one", "two"}}};
    fake.queue(FakeProvider::message(
        {FakeProvider::toolUse("t1", "sunum_olustur", QJsonObject{{"baslik", "Plans"}, {"slaytlar", QJsonArray{slide}}})},
        "tool_use"));
    fake.queue(FakeProvider::message({FakeProvider::text("Your deck is open.")}, "end_turn"));
    delegate->hubModule().showHub("chat");
    ASSERT_TRUE(shown());
    page->field()->insertPlainText("Make me a presentation about plans");
    page->sendButton()->click();
    ASSERT_TRUE(until([&] { return page->answerLabel()->text() == "Your deck is open."; }, 90000));
    EXPECT_TRUE(QFile::exists(home.desktop() + "/Plans.pptx"));
    ASSERT_TRUE(until([&] { return QFile::exists(home.root() + "/impress.pid"); }));
    spin(1500);
    clicksOutsideClose("a presentation");

    // Dictation tried on the chat page: the microphone clicked and clicked again.
    delegate->hubModule().showHub("chat");
    ASSERT_TRUE(shown());
    spin(300);
    if (page->micButton()->isVisible()) {
        const QPoint mic = page->micButton()->mapToGlobal(page->micButton()->rect().center());
        clickAt(mic);
        spin(1500);
        clickAt(mic);
        spin(500);
    }
    clicksOutsideClose("a dictation attempt");

    // A care card over the monster.
    hub()->dismiss();
    timers->advance(60000);
    delegate->run("careTick");
    ASSERT_TRUE(until([&] { return delegate->frame().askShown(); }));
    clicksOutsideClose("a care card");
}

NOMLET_WIDGET_TEST_MAIN
