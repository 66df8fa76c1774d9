// The chat page on its own: what submitting sends, the mode chips, the add
// form, the answer and progress areas, the AI switcher, the microphone, and
// attachments by picker, drop and typed paths.
#include "support/WidgetTestMain.h"

#include "ai/AIConnection.h"
#include "ai/Connections.h"
#include "base/Lang.h"
#include "chat/Chat.h"
#include "chat/views/CommandView.h"
#include "chat/views/Dots.h"
#include "platform/Defaults.h"
#include "ui/PaintedButton.h"
#include "ui/PanelHeader.h"
#include "ui/PillLabel.h"
#include "ui/SymbolButton.h"

#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QBuffer>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>

using namespace widgettest;

namespace {

// A recogniser that hears what the test says.
class FakeDictation : public Dictation {
public:
    bool available() const override { return canHear; }
    bool listening() const override { return on; }
    // The flag flips before onChange runs, so a listener that asks listening() from the callback
    // already gets the new state. The callback is tested first because toggle() may be called
    // before one is set.
    void toggle() override
    {
        on = !on;
        if (onChange)
            onChange();
    }
    // Clears the flag without calling onChange, unlike toggle(), so whoever stops the recogniser
    // has to refresh its own display.
    void stop() override { on = false; }
    bool canHear = true;
    bool on = false;
};

// Puts a real page on a real Chat and replaces the ways out (send, reset, stop, the file picker)
// with recorders. Tests either change the chat and read the page, or press something on the page
// and read the recorders and the chat.
class CommandViewTest : public HomeTest {
protected:
    void SetUp() override
    {
        // The language is fixed before anything is built, because the tests compare literal texts.
        // Tests of Turkish wording overwrite the same key later.
        raw(Defaults::standard()).set(Lang::key, "en");
        // A chat that is ready opens the page on its talk face. The attachments folder lies in the
        // test's own home, which is where the drop test looks for the kept picture.
        chat = std::make_unique<Chat>(Defaults::standard(),
                                      Chat::Setup{.ready = true, .attachmentsFolder = home.home() + "/Ekler"});
        // Only notes the text. It neither sets the chat busy nor takes the attachments, so several
        // submits can follow each other in one test.
        chat->send = [this](const QString& text) { sent << text; };
        // Stands in for the real reset: it counts and empties the answer. Checks that the answer
        // is gone rest on this callback; clearing the attachments and the field is not done here,
        // so that has to come from the page or the chat.
        chat->reset = [this] {
            ++resets;
            chat->setAnswer(QString());
        };
        chat->stop = [this] { ++stops; };
    }
    void TearDown() override
    {
        // The page goes first: it was built on a reference to the chat and may hold a plain
        // pointer to the connections.
        view.reset();
        links.reset();
        chat.reset();
    }
    // Builds the page and shows it. A second call in the same test replaces the page but keeps the
    // chat, and the new page is built before the old one is destroyed, so for a moment both exist
    // on that chat.
    CommandView& make(CommandView::Given given = {})
    {
        if (!given.chooseFiles)
            given.chooseFiles = [this] { return picked; };
        view = std::make_unique<CommandView>(*chat, std::move(given));
        view->resize(480, 600);
        view->show();
        // Lets the show and layout events run, since many checks ask isVisible() straight after
        // make().
        spin();
        return *view;
    }
    // What typing or pasting `text` at the end of the field does.
    void type(const QString& text)
    {
        // insertPlainText writes at the cursor, which need not be at the end after a setText. The
        // whole text arrives as one insertion, as a paste does.
        view->field()->moveCursor(QTextCursor::End);
        view->field()->insertPlainText(text);
        spin();
    }
    // The file is really written, not just named: the page treats typed paths of existing and
    // missing files differently.
    QUrl file(const QString& name) { return QUrl::fromLocalFile(home.write("Desktop/" + name, "x")); }
    static QByteArray png()
    {
        QImage image(8, 8, QImage::Format_ARGB32);
        // A QImage made from a size alone has undefined pixels, so it is filled before it is
        // encoded.
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // A drag entering the page and dropped on it; whether it was taken.
    bool drop(QMimeData& mime)
    {
        // The centre of the page, (240, 300) at the size make() gives it. The events go straight
        // to the page, with no real drag and no move event between them.
        const QPoint at(view->width() / 2, view->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &enter);
        // Has to be read between the two events, because the drop ends the hovering state.
        const bool hovered = view->dropping() && view->dropHint()->isVisible();
        QDropEvent event(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
        EXPECT_FALSE(view->dropping());
        // True only when the hint was showing during the drag and the drop was accepted. A false
        // result therefore does not tell which of the two was missing.
        return hovered && event.isAccepted();
    }
    // Call this before make(), since the page is handed `links` as a pointer. The list and the
    // active id are stored first so that the Connections built afterwards can find them.
    void connections(const QList<AIConnection>& list, const QString& active)
    {
        QJsonArray stored;
        for (const AIConnection& c : list)
            stored.append(c.toJson());
        raw(Defaults::standard()).set(Connections::listKey, stored);
        raw(Defaults::standard()).set(Connections::activeKey, active);
        Connections::Setup setup;
        setup.ai = false; // no keys to move from older versions
        setup.settings = &Defaults::standard();
        links = std::make_unique<Connections>(setup);
    }
    // The id is left as AIConnection makes it, and the switcher test tells its two connections
    // apart by that id.
    static AIConnection connection(const QString& name, const QString& status)
    {
        AIConnection c;
        c.name = name;
        c.kind = "uyumlu";
        c.address = "http://127.0.0.1:9";
        c.model = "m";
        c.status = status;
        return c;
    }

    // Members are destroyed in reverse order, so the page declared last would go first even
    // without TearDown. Keep `view` below the two it depends on.
    std::unique_ptr<Chat> chat;
    std::unique_ptr<Connections> links;
    std::unique_ptr<CommandView> view;
    QStringList sent;
    QList<QUrl> picked;
    int resets = 0;
    int stops = 0;
};

TEST_F(CommandViewTest, SubmitSendsTrimmedTextOrTheAttachedFilesPrompt)
{
    make();
    // Blanks alone with nothing attached: nothing goes, the blanks stay.
    view->setText("  \n ");
    EXPECT_FALSE(view->sendButton()->isEnabled());
    // Called directly, past the disabled button: submit() has to refuse blanks by itself.
    view->submit();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(view->text(), "  \n ");

    // With two attachments the same field sends the attached-files prompt.
    chat->attach({file("a.txt"), file("b.txt")});
    EXPECT_TRUE(view->sendButton()->isEnabled());
    // The field still holds the blanks from above. They count as no text, so the prompt goes out
    // in their place and the field is emptied this time.
    view->submit();
    EXPECT_EQ(sent, QStringList{"Look at the files I attached and briefly tell me what they are."});
    EXPECT_EQ(view->text(), "");
    EXPECT_EQ(chat->attachments().size(), 2); // the ask path takes them

    // Return sends the trimmed text; Shift+Return only breaks the line.
    view->setText("  merhaba  ");
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier, "\n");
    QCoreApplication::sendEvent(view->field(), &shift);
    // The one entry is the attached-files prompt from before, so Shift+Return has sent nothing.
    // The line break it added sits at an edge of the text and is trimmed off with the blanks when
    // Return sends "merhaba".
    EXPECT_EQ(sent.size(), 1);
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(view->field(), &ret);
    EXPECT_EQ(sent.last(), "merhaba");

    // In Turkish the prompt is Turkish.
    raw(Defaults::standard()).set(Lang::key, "tr");
    // The field is empty after the last send and the two files are still attached, so the prompt
    // is used again. The page was built in English, so the wording must be looked up at submit
    // time.
    view->submit();
    EXPECT_EQ(sent.last(), "Eklediğim dosyalara bak ve ne olduklarını kısaca söyle.");
}

TEST_F(CommandViewTest, WhileBusyNothingIsSentAndTheControlsWait)
{
    picked = {file("c.txt")};
    make();
    view->setText("soru");
    chat->setBusy(true);
    // Goes past the hidden send button. The question has to stay in the field, or the user would
    // lose it.
    view->submit();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(view->text(), "soru");
    EXPECT_FALSE(view->field()->isEnabled());
    EXPECT_TRUE(view->dots()->isVisible());
    EXPECT_TRUE(view->dots()->on());
    EXPECT_FALSE(view->sendButton()->isVisible());
    EXPECT_FALSE(view->attachButton()->isEnabled());
    EXPECT_FALSE(view->newChatButton()->isEnabled());
    // Adding a mode sends nothing, so its button stays usable while the chips beside it are
    // disabled.
    EXPECT_TRUE(view->addModeButton()->isEnabled());
    for (PillLabel* chip : view->modeChips())
        EXPECT_FALSE(chip->isEnabled());
    // The progress area, its thinking line, then its steps; Stop stops.
    EXPECT_TRUE(view->progressArea()->isVisible());
    chat->setSteps({"Dosyaya bakıyorum", "Rapor yazıyorum", "Açıyorum"});
    spin();
    QStringList shown;
    // findChildren also returns hidden labels, hence the visibility test. A star marks a label
    // that is at least demi-bold, so the expected list says that only the last step is emphasised
    // and that no thinking line is left beside the steps.
    for (QLabel* l : view->progressArea()->findChildren<QLabel*>())
        if (l->isVisible())
            shown << l->text() + (l->font().weight() >= QFont::DemiBold ? "*" : "");
    EXPECT_EQ(shown, QStringList({"Dosyaya bakıyorum", "Rapor yazıyorum", "Açıyorum*"}));
    view->stopButton()->click();
    EXPECT_EQ(stops, 1);
    // An answer goes before the progress, also while busy.
    chat->setAnswer("Bitti <b>kalın değil</b>");
    EXPECT_TRUE(view->answerArea()->isVisible());
    EXPECT_FALSE(view->progressArea()->isVisible());
    // The answer above contains tags on purpose: in plain text they appear as typed, whereas
    // automatic format detection could turn them into bold type.
    EXPECT_EQ(view->answerLabel()->textFormat(), Qt::PlainText);
    // A drop is refused, the picker stays shut.
    QMimeData mime;
    mime.setUrls({file("d.txt")});
    EXPECT_FALSE(drop(mime));
    EXPECT_TRUE(chat->attachments().isEmpty());
    chat->setBusy(false);
    EXPECT_FALSE(view->dots()->isVisible());
    EXPECT_TRUE(view->sendButton()->isVisible());
}

TEST_F(CommandViewTest, ChipsSendTheirPromptAndTheFormAddsModes)
{
    make();
    // An assertion, not an expectation, because first() on an empty list is undefined.
    ASSERT_FALSE(view->modeChips().isEmpty());
    view->setText("yarım kalan yazı");
    const Mode first = chat->modes().first();
    view->modeChips().first()->click();
    EXPECT_EQ(sent, QStringList{first.prompt});
    // A chip sends its own prompt and leaves the half-written draft alone, while submit() empties
    // the field.
    EXPECT_EQ(view->text(), "yarım kalan yazı");

    // The hint gives way to the open form.
    EXPECT_TRUE(view->hintLabel()->isVisible());
    view->addModeButton()->click();
    EXPECT_TRUE(view->adding());
    EXPECT_EQ(view->addModeButton()->text(), "Cancel");
    EXPECT_FALSE(view->hintLabel()->isVisible());
    view->newNameField()->setText("   ");
    view->newPromptField()->setText("bir şey");
    // A name of blanks counts as empty, even with a prompt filled in. Both are trimmed again on
    // saving, as the checks below show.
    EXPECT_FALSE(view->saveModeButton()->isEnabled());
    view->newNameField()->setText("  Haftalık  ");
    view->newPromptField()->setText(" PDF'leri özetle ");
    ASSERT_TRUE(view->saveModeButton()->isEnabled());
    view->saveModeButton()->click();
    EXPECT_FALSE(view->adding());
    EXPECT_EQ(chat->modes().last().name, "Haftalık");
    EXPECT_EQ(chat->modes().last().prompt, "PDF'leri özetle");
    // The chat's list is correct at once; the chips are read only after pending events have run.
    spin();
    EXPECT_EQ(view->modeChips().last()->text(), "Haftalık");

    // The chat may open the form itself; an empty list leaves the add button alone.
    chat->setModes({});
    spin();
    EXPECT_TRUE(view->modeChips().isEmpty());
    EXPECT_TRUE(view->addModeButton()->isVisible());
}

TEST_F(CommandViewTest, ANewChatForgetsTheAnswerTheAttachmentsAndTheField)
{
    make();
    chat->setAnswer("eski cevap");
    chat->attach({file("e.txt")});
    view->setText("taslak");
    view->newChatButton()->click();
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(chat->answer().isEmpty());
    EXPECT_TRUE(chat->attachments().isEmpty());
    EXPECT_EQ(view->text(), "");
    // A draft handed over fills the field once.
    chat->setDraft(QString("Bana bir sunum hazırla"));
    EXPECT_EQ(view->text(), "Bana bir sunum hazırla");
    // The draft is emptied as it is taken over, so a later change in the chat cannot write it over
    // what the user has typed since.
    EXPECT_FALSE(chat->draft().has_value());
}

TEST_F(CommandViewTest, TheSwitcherNamesTheConnectionAndStartsAfresh)
{
    const AIConnection limited = connection("Yerel", "limit");
    const AIConnection broken = connection("Bulut", "hata");
    connections({limited, broken}, limited.id);
    bool ready = true;
    int settings = 0;
    CommandView::Given given;
    given.links = links.get();
    given.isReady = [&] { return ready; };
    given.openSettings = [&] { ++settings; };
    raw(Defaults::standard()).set(Lang::key, "tr");
    make(std::move(given));
    EXPECT_EQ(view->switcherLabel(), "● Yerel");
    EXPECT_EQ(view->switcher()->text(), "● Yerel");
    // The tick marks the active connection, the brackets give the status in words ("limit" becomes
    // "limit doldu", "hata" becomes "çalışmıyor"), and the entry for managing connections comes
    // last.
    EXPECT_EQ(view->switcherItems(),
              QStringList({"✓ Yerel (limit doldu)", "Bulut (çalışmıyor)", "Bağlantıları yönet..."}));
    raw(Defaults::standard()).set(Lang::key, "en");
    // The page is not rebuilt here, so the items must be worded anew on each call.
    EXPECT_EQ(view->switcherItems().first(), "✓ Yerel (limit hit)");

    // Choosing the active one again starts a fresh conversation.
    chat->setAnswer("önceki");
    view->chooseSwitcherItem(0);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(chat->answer().isEmpty());
    // One that cannot answer turns the page to its settings face.
    ready = false;
    // Items are numbered as listed: 0 is Yerel, 1 is Bulut, and 2, after the last connection,
    // opens the settings. `ready` has to be false before the choice, because the page asks again
    // when the connection changes.
    view->chooseSwitcherItem(1);
    EXPECT_EQ(links->activeID(), broken.id);
    EXPECT_EQ(resets, 2);
    EXPECT_TRUE(view->settingsShown());
    EXPECT_FALSE(view->talkFace()->isVisible());
    EXPECT_FALSE(view->switcher()->isVisible());
    EXPECT_EQ(view->header()->titleLabel()->text(), "Connections");
    view->chooseSwitcherItem(2);
    EXPECT_EQ(settings, 1);
}

TEST_F(CommandViewTest, TheSwitcherWithoutAnActiveConnection)
{
    connections({}, QString());
    QString provider = "claude";
    CommandView::Given given;
    given.links = links.get();
    given.provider = [&] { return provider; };
    raw(Defaults::standard()).set(Lang::key, "tr");
    make(std::move(given));
    EXPECT_EQ(view->switcherLabel(), "● Claude");
    EXPECT_EQ(view->switcherItems(), QStringList{"Bağlantıları yönet..."});
    provider = "uyumlu";
    // With no connection the label follows the provider, asked for on each call. One without a
    // name of its own here gets the general word in the current language.
    EXPECT_EQ(view->switcherLabel(), "● Yapay zekâ");
    raw(Defaults::standard()).set(Lang::key, "en");
    EXPECT_EQ(view->switcherLabel(), "● AI");
    // In demo mode there is no switcher and no "claude" chip.
    chat->setDemoMode(true);
    EXPECT_FALSE(view->switcher()->isVisible());
}

TEST_F(CommandViewTest, TheMicrophoneShowsOnlyWithARecogniser)
{
    make();
    EXPECT_FALSE(view->micButton()->isVisible());

    FakeDictation* heard = nullptr;
    // The page calls the maker while it is being built and owns the result. `heard` is only a look
    // inside, valid as long as that page lives.
    Dictation::Maker maker{[&] {
        auto made = std::make_unique<FakeDictation>();
        heard = made.get();
        return made;
    }};
    CommandView::Given given;
    given.dictation = &maker;
    make(std::move(given));
    ASSERT_NE(heard, nullptr);
    EXPECT_TRUE(view->micButton()->isVisible());
    EXPECT_EQ(view->micButton()->toolTip(), "Speak");
    // The click reaches toggle(), whose onChange makes the page read listening() again and change
    // the tooltip.
    view->micButton()->click();
    EXPECT_TRUE(heard->listening());
    EXPECT_EQ(view->micButton()->toolTip(), "Stop listening");
    // The test calls the page's callbacks itself, as a recogniser would: heard text goes to the
    // field, a problem to the answer area.
    heard->onText("duyduğum cümle");
    EXPECT_EQ(view->text(), "duyduğum cümle");
    heard->onProblem("Mikrofon yok");
    EXPECT_EQ(view->answerLabel()->text(), "Mikrofon yok");
    chat->setBusy(true);
    EXPECT_FALSE(view->micButton()->isVisible());
    chat->setBusy(false);
    // Leaving the page ends dictation.
    view->hide();
    EXPECT_FALSE(heard->listening());
}

TEST_F(CommandViewTest, DropsOfFilesAndOfAPictureAttach)
{
    make();
    QMimeData two;
    two.setUrls({file("bir.pdf"), file("iki.txt")});
    EXPECT_TRUE(drop(two));
    ASSERT_EQ(chat->attachments().size(), 2);
    EXPECT_EQ(chat->attachments().at(0).fileName(), "bir.pdf");
    EXPECT_TRUE(view->attachmentRow()->isVisible());

    // Image data without a file is kept as a PNG first.
    QMimeData picture;
    picture.setData("image/png", png());
    EXPECT_TRUE(drop(picture));
    ASSERT_EQ(chat->attachments().size(), 3);
    const QString kept = chat->attachments().last().toLocalFile();
    EXPECT_TRUE(kept.startsWith(home.home() + "/Ekler/")) << kept.toStdString();
    // Reading the file back shows that it holds a complete picture and not just a name in the
    // list.
    EXPECT_EQ(QImage(kept).size(), QSize(8, 8));

    // Text alone is no attachment.
    QMimeData words;
    words.setText("merhaba");
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_FALSE(view->dropping());

    // Removing one chip leaves the others in order.
    QList<PaintedButton*> removes = view->attachmentRow()->widget()->findChildren<PaintedButton*>();
    // One remove button for each attachment, in the same order. Removing number 0, bir.pdf, moves
    // iki.txt from place 1 to place 0.
    ASSERT_EQ(removes.size(), 3);
    removes.at(0)->click();
    ASSERT_EQ(chat->attachments().size(), 2);
    EXPECT_EQ(chat->attachments().at(0).fileName(), "iki.txt");
}

TEST_F(CommandViewTest, TypedPathsBecomeChipsAndLeaveTheField)
{
    const QUrl a = file("rapor.pdf");
    make();
    type("şuna bak ");
    // The path comes in one piece after the words. Only the path is taken out, so the blank typed
    // before it stays.
    type(a.toLocalFile());
    EXPECT_EQ(chat->attachments(), QList<QUrl>{a});
    EXPECT_EQ(view->text(), "şuna bak ");
    // A missing file stays as typed.
    type("/yok/böyle/bir/dosya");
    EXPECT_EQ(chat->attachments().size(), 1);
    EXPECT_EQ(view->text(), "şuna bak /yok/böyle/bir/dosya");
}

TEST_F(CommandViewTest, ThePickerAttachesAndEightIsTheLimit)
{
    // One file more than the limit, picked in a single go: the list is filled up to the limit, not
    // refused as a whole.
    for (int i = 0; i < 9; ++i)
        picked << file(QString("f%1.txt").arg(i));
    make();
    view->attachButton()->click();
    EXPECT_EQ(chat->attachments().size(), Chat::maxAttachments);
    EXPECT_FALSE(view->attachButton()->isEnabled());
    // A widget has focus only in an active window, and the test window may not become active, so
    // that case is let through.
    EXPECT_TRUE(view->field()->hasFocus() || !view->isActiveWindow());
    // A further drop or typed path attaches nothing more.
    QMimeData more;
    more.setUrls({file("fazla.txt")});
    drop(more);
    EXPECT_EQ(chat->attachments().size(), Chat::maxAttachments);
}

TEST(DotsTest, TheDotsBobOneAfterAnother)
{
    // One bob lasts 900 ms, from 3 to -3 at 450 ms and back. Each further dot starts 150 ms later:
    // dot 1 reaches -3 at 150 + 450 = 600, and dot 2 at 525 is 525 - 300 = 225 ms into its bob,
    // half of the 450 ms upward part, where the easing passes 0.
    EXPECT_DOUBLE_EQ(Dots::shift(0, 0), 3.0);
    EXPECT_DOUBLE_EQ(Dots::shift(0, 450), -3.0);
    EXPECT_DOUBLE_EQ(Dots::shift(0, 900), 3.0);
    EXPECT_DOUBLE_EQ(Dots::shift(1, 150), 3.0); // waits its 0.15 s
    EXPECT_DOUBLE_EQ(Dots::shift(1, 600), -3.0);
    EXPECT_DOUBLE_EQ(Dots::shift(2, 525), 0.0); // half way up, eased
}

TEST_F(CommandViewTest, WhatTheTourTypesAndTheAddFlagReachThePanel)
{
    CommandView& page = make();
    page.setText("mine");
    // Each call hands over the whole text so far, which replaces the field's content, including
    // what the user had written; nothing is appended.
    chat->setTyped("Tidy my");
    EXPECT_EQ(page.text(), "Tidy my");
    chat->setTyped("Tidy my desktop");
    EXPECT_EQ(page.text(), "Tidy my desktop");
    EXPECT_TRUE(sent.isEmpty());
    chat->setTyped(QString());
    EXPECT_EQ(page.text(), "");

    // An unrelated change leaves what the user typed since alone.
    page.setText("my own words");
    // The page must write the typed text only when that text itself changes. Copying it on every
    // change of the chat would wipe the user's words here.
    chat->setAnswer("an answer");
    EXPECT_EQ(page.text(), "my own words");

    chat->setShowAdd(true);
    EXPECT_TRUE(page.adding());
    EXPECT_TRUE(page.newNameField()->isVisible());
    chat->setShowAdd(false);
    EXPECT_FALSE(page.adding());
}

// The keys are read after start: opening the page asks again.
TEST_F(CommandViewTest, ShowingThePageAsksAgainWhetherTheChatCanAnswer)
{
    bool usable = false;
    // Set before the page is built, so it opens on its settings face.
    chat->setReady(false);
    CommandView& page = make({.isReady = [&usable] { return usable; }});
    EXPECT_TRUE(page.settingsShown());
    EXPECT_EQ(page.header()->eyebrowLabel()->text(), "AI");
    EXPECT_EQ(page.header()->titleLabel()->text(), "Connections");

    usable = true;
    // Hiding and showing again makes the page call isReady once more. The result is stored in the
    // chat too, which is why chat->ready() turns true without the test setting it.
    page.hide();
    page.show();
    spin();
    EXPECT_TRUE(chat->ready());
    EXPECT_FALSE(page.settingsShown());
    EXPECT_TRUE(page.talkFace()->isVisible());
    EXPECT_EQ(page.header()->titleLabel()->text(), "What can I do for you?");
}

TEST_F(CommandViewTest, TheAIPageKeepsItsSettingsFaceWithoutControls)
{
    CommandView& page = make({.forceSettings = true});
    // The chat could answer, so it is forceSettings alone that keeps the settings face.
    EXPECT_TRUE(chat->ready());
    EXPECT_TRUE(page.settingsShown());
    EXPECT_EQ(page.header()->eyebrowLabel()->text(), "AI");
    EXPECT_EQ(page.header()->titleLabel()->text(), "Connections");
    EXPECT_FALSE(page.switcher()->isVisible());
    // The strip is not created at all on this page, so callers must expect null. The switcher does
    // exist and is merely hidden.
    EXPECT_EQ(page.strip(), nullptr);
    EXPECT_FALSE(page.talkFace()->isVisible());
}

} // namespace

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
