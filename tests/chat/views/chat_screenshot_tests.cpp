// Renders the chat page on a real X server in Turkish, German and Russian
// (the longest words) into build/artifacts/chat-page-*.png: a long answer,
// a running tool with its steps, and eight attachments. Prints the time of
// the page's first paint and the processor time the typing dots take.
#include "support/WidgetTestMain.h"

#include "base/Lang.h"
#include "chat/Chat.h"
#include "chat/views/CommandView.h"
#include "platform/Defaults.h"
#include "support/PanelHost.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include <ctime>

namespace {

class ChatScreenshot : public HomeTest, public ::testing::WithParamInterface<const char*> {};

// Watches a widget from outside and notes when its first paint event arrives. The clock must be
// started by the owner before the widget can paint.
class PaintClock : public QObject {
public:
    // Stays at -1 until the first paint, which doubles as the condition the test waits for; later
    // paints leave the value alone.
    qint64 firstPaintNs = -1;
    QElapsedTimer clock;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && firstPaintNs < 0)
            firstPaintNs = clock.nsecsElapsed();
        // Returning false passes the event on, so the page still paints normally.
        return false;
    }
};

// Processor time used by the whole process, across its threads. One reading says little; the test
// takes the difference of two.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

TEST_P(ChatScreenshot, RendersAnswerStepsAndEightChips)
{
    const QString language = QString::fromLatin1(GetParam());
    raw(Defaults::standard()).set(Lang::key, language);
    Chat chat(Defaults::standard(), Chat::Setup{.ready = true, .attachmentsFolder = home.home() + "/Ekler"});
    QList<QUrl> files;
    for (int i = 0; i < 8; ++i)
        files << QUrl::fromLocalFile(home.write(QString("Desktop/Jahresabschlussbericht-%1.pdf").arg(i), "x"));
    chat.attach(files);

    PanelHost host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    host.setFixedSize(480, 600);
    PaintClock paint;
    // Started before the page is constructed, so the printed time includes building and laying it
    // out, not just drawing.
    paint.clock.start();
    auto* page = new CommandView(chat, {});
    page->installEventFilter(&paint);
    layout->addWidget(page);
    host.show();
    ASSERT_TRUE(widgettest::until([&] { return paint.firstPaintNs >= 0; }));
    std::printf("first paint %s: %.1f ms\n", qPrintable(language), paint.firstPaintNs / 1e6);

    // A running tool with its steps, and the dots' cost meanwhile.
    chat.setBusy(true);
    chat.setSteps({L("Dosyaya bakıyorum", "Looking at the file"), L("Rapor yazıyorum", "Writing the report"),
                   L("Sunumu hazırlıyorum", "Preparing the slides")});
    // Lets the new steps settle first, so their layout work is not counted as the cost of the
    // dots.
    widgettest::spin(100);
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    widgettest::spin(2000);
    // Divides by the measured wall time because spinning may last longer than requested. For
    // example, 0.1 s of processor time over 2.0 s gives 5.0 %. The figure is printed without a
    // limit, so it cannot fail the test.
    std::printf("dots %s: %.1f%% of one core\n", qPrintable(language),
                100.0 * (cpuSeconds() - before) / (wall.nsecsElapsed() / 1e9));
    // The assertion inside leaves just this lambda: a failed save is reported, but the test
    // carries on with the next state.
    const auto save = [&](const QString& state) {
        const QString output =
            QStringLiteral(NOMLET_BINARY_DIR "/artifacts/chat-page-%1-%2.png").arg(state, language);
        QDir().mkpath(QFileInfo(output).absolutePath());
        ASSERT_TRUE(host.grab().toImage().save(output, "PNG"));
        std::printf("%s\n", qPrintable(output));
    };
    save("steps");

    QString answer;
    for (int i = 0; i < 30; ++i)
        answer += L("Bu uzun bir cevabın satırı. ", "A line of a long answer. ");
    chat.setAnswer(answer);
    chat.setBusy(false);
    widgettest::spin(100);
    save("answer");
    // Single-line texts are never cut.
    for (QLabel* label : page->findChildren<QLabel*>()) {
        // Hidden and empty labels have nothing to cut off, and wrapped ones may rightly be
        // narrower than their one-line width.
        if (!label->isVisibleTo(page) || label->wordWrap() || label->text().isEmpty())
            continue;
        // The size hint is the width the label asks for in the current language and font; anything
        // less would clip the text.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
}

// The codes serve both as the language setting and as the last part of the picture's file name, so
// the runs do not overwrite one another.
INSTANTIATE_TEST_SUITE_P(Languages, ChatScreenshot, ::testing::Values("tr", "de", "ru"));

} // namespace

NOMLET_WIDGET_TEST_MAIN
