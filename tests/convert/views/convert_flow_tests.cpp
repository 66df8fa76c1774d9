// Converting as the running program does, through the real converter and a
// real belly: the monster chews and talks, the outputs wait in the belly
// and the place card's answer puts them somewhere, or leaves them there.
// The clock of the delayed lines and the time-outs is the test's.
#include "support/WidgetTestMain.h"
#include "base/Features.h"

#include "base/Lang.h"
#include "base/UsageStats.h"
#include "belly/BellyShelf.h"
#include "belly/Store.h"
#include "convert/views/AskBubble.h"
#include "convert/views/CardView.h"
#include "convert/views/ConvertRing.h"
#include "convert/views/ConvertModule.h"
#include "convert/views/PlaceBubble.h"
#include "frame/Sounds.h"
#include "frame/Timers.h"
#include "frame/views/FrameParts.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/views/Overlay.h"

#include "support/FakeDesktop.h"
#include "support/FakeOpener.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPdfWriter>

#include <poppler-qt6.h>

using widgettest::until;

namespace {

using Choice = PlaceBubble::Choice;

class Flow : public ::testing::Test {
protected:
    void SetUp() override
    {
        raw(Defaults::standard()).set(Lang::key, "en");
        raw(Defaults::standard()).set("ses", false);
        work = home.root() + "/work";
        QDir().mkpath(work);
        store = std::make_shared<Store>(home.root() + "/notes", home.root() + "/cloud", home.desktop());
        sounds = std::make_unique<Sounds>(Defaults::standard());
        parts = std::make_unique<FrameParts>(
            FrameParts::Given{prompter, opener, timers, fakes.desktop(), [] { return 0.0; }, {}, &Defaults::standard(), Features::ai}, *sounds,
            bubble);
        parts->services().publish<UsageStats>(usage);
        monster = new MonsterView(nullptr, QSize(204, 204));
        Overlay::prepare(monster);
        monster->setGeometry(400, 300, 204, 204);
        monster->show();
        parts->setMonster(monster);
        module = std::make_unique<ConvertModule>(*parts, std::make_shared<BellyShelf>(store),
                                                 [this](const QList<QUrl>& urls, bool) { fed.append(urls); });
        module->declare();
    }
    void TearDown() override
    {
        module.reset();
        delete monster;
        store->settle();
    }

    QString picture(const QString& name, const QString& text = {})
    {
        QImage image(900, 260, QImage::Format_RGB32);
        image.fill(Qt::white);
        if (!text.isEmpty()) {
            QPainter p(&image);
            QFont font("DejaVu Sans");
            font.setPixelSize(64);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(image.rect(), Qt::AlignCenter, text);
        }
        const QString path = work + "/" + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }

    static Converter::Target pdf() { return {"pdf", "PDF", {}}; }

    // Converts and waits for the card.
    CardView* convertToCard(const QString& source, const Converter::Target& target)
    {
        module->convert({QUrl::fromLocalFile(source)}, target);
        EXPECT_TRUE(until([&] { return module->placeBubble().isShown(); }, 60000)) << bubble.text().toStdString();
        return module->placeBubble().panel();
    }

    static void click(CardView* card, Choice choice)
    {
        ASSERT_NE(card, nullptr);
        const QPointF at = card->buttons().at(int(choice)).rect.center();
        QMouseEvent press(QEvent::MouseButtonPress, at, card->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(card, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, card->mapToGlobal(at), Qt::LeftButton, {}, {});
        QCoreApplication::sendEvent(card, &release);
    }

    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TestHome home;
    QString work;
    std::shared_ptr<Store> store;
    FakeDesktop fakes;
    std::shared_ptr<FakePrompter> prompter = std::make_shared<FakePrompter>();
    std::shared_ptr<FakeOpener> opener = std::make_shared<FakeOpener>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::unique_ptr<Sounds> sounds;
    Bubble bubble;
    UsageStats usage{Defaults::standard()};
    std::unique_ptr<FrameParts> parts;
    MonsterView* monster = nullptr;
    std::unique_ptr<ConvertModule> module;
    QList<QList<QUrl>> fed;
};

} // namespace

TEST_F(Flow, NextToOriginalPutsTheOutputBesideTheSourceUnderAFreeName)
{
    const QString source = picture("photo.png");
    const QByteArray before = bytes(source);
    module->convert({QUrl::fromLocalFile(source)}, pdf());
    // Busy from the start, so that no chatter takes the working line's place.
    EXPECT_TRUE(parts->busy().is(Busy::convert));
    // Still converting 0.6 s later: the working line shows, and the monster
    // chews on for as long as the conversion runs, bubbles or not.
    timers->advance(ConvertModule::kWorkingLineMs);
    EXPECT_EQ(bubble.text(), "Chewing… PDF coming up.");
    double& chew = monster->monster().state().chewTime;
    for (int i = 0; i < 3; ++i) {
        chew = -1; // this chew is over
        timers->advance(ConvertModule::kChewMs);
        EXPECT_EQ(chew, 0) << "chewing again after " << i + 1 << " chews";
    }
    ASSERT_TRUE(until([&] { return module->placeBubble().isShown(); }, 60000));
    chew = -1;
    timers->advance(ConvertModule::kChewMs * 2);
    EXPECT_EQ(chew, -1); // done: no more chewing
    EXPECT_FALSE(bubble.shown()); // the card replaces the line

    // Waiting in the belly, not beside the source.
    ASSERT_EQ(store->files().size(), 1);
    EXPECT_EQ(store->files().first().name(), "photo.pdf");
    EXPECT_TRUE(Store::isInside(store->files().first().location(), store->bellyDir()));
    EXPECT_FALSE(QFile::exists(work + "/photo.pdf"));
    EXPECT_EQ(parts->reactions().last(), FrameParts::Reaction::Happy);

    // The name is taken meanwhile: the next free one.
    QFile(work + "/photo.pdf").open(QIODevice::WriteOnly);
    click(module->placeBubble().panel(), Choice::beside);
    ASSERT_TRUE(until([&] { return store->files().isEmpty(); }));
    ASSERT_TRUE(until([&] { return bubble.shown(); }));
    EXPECT_EQ(bubble.text(), "Here you go! Click to see it.");
    const QString placed = work + "/photo 2.pdf";
    auto doc = Poppler::Document::load(placed);
    ASSERT_TRUE(doc) << "no PDF at " << placed.toStdString();
    EXPECT_EQ(doc->numPages(), 1);
    EXPECT_EQ(bytes(source), before);
    EXPECT_EQ(bytes(work + "/photo.pdf"), QByteArray());
    EXPECT_FALSE(module->placeBubble().isShown());
}

TEST_F(Flow, NoAnswerIn30SecondsKeepsTheOutputInTheBelly)
{
    convertToCard(picture("photo.png"), pdf());
    timers->advance(PlaceBubble::kTimeoutMs - 1);
    EXPECT_TRUE(module->placeBubble().isShown());
    timers->advance(1);
    EXPECT_FALSE(module->placeBubble().isShown());
    EXPECT_EQ(bubble.text(), "Okay, I'll keep it in my belly. Click me to get it anytime.");
    ASSERT_EQ(store->files().size(), 1);
    EXPECT_TRUE(QFile::exists(store->files().first().location()));
}

TEST_F(Flow, ChooseFolderPutsItThereAndCancelKeepsIt)
{
    click(convertToCard(picture("photo.png"), pdf()), Choice::choose);
    EXPECT_EQ(prompter->folderTitles, QStringList{"Which folder should Nomlet put it in?"});
    EXPECT_EQ(prompter->folderPrompts, QStringList{"Put it here"});
    EXPECT_EQ(bubble.text(), "Fine, it stays in my belly.");
    EXPECT_EQ(store->files().size(), 1);

    const QString chosen = home.root() + "/chosen";
    QDir().mkpath(chosen);
    prompter->folders = {chosen};
    click(convertToCard(picture("scan.png"), pdf()), Choice::choose);
    // The first one still waits in the belly.
    ASSERT_TRUE(until([&] { return QFile::exists(chosen + "/scan.pdf") && store->files().size() == 1; }));
    EXPECT_EQ(store->files().first().name(), "photo.pdf");
}

TEST_F(Flow, ANewConversionClosesTheWaitingCardAndItsOutputStaysInTheBelly)
{
    convertToCard(picture("first.png"), pdf());
    bubble.hide();
    module->convert({QUrl::fromLocalFile(picture("second.png"))}, {"jpg", "JPG", {}});
    EXPECT_FALSE(module->placeBubble().isShown()); // closed without an answer
    EXPECT_FALSE(bubble.shown());                 // and without a word
    ASSERT_TRUE(until([&] { return module->placeBubble().isShown(); }, 60000));
    QStringList names;
    for (const EatenFile& f : store->files())
        names << f.name();
    names.sort();
    EXPECT_EQ(names, (QStringList{"first.pdf", "second.jpg"}));
    click(module->placeBubble().panel(), Choice::desktop);
    ASSERT_TRUE(until([&] { return QFile::exists(home.desktop() + "/second.jpg"); }));
    EXPECT_FALSE(QFile::exists(home.desktop() + "/first.pdf"));
}

// The monster hiding (for a video) takes every card with it; the output
// stays in the belly and nothing of it lands anywhere.
TEST_F(Flow, HidingTheCardsClosesThePlaceCardWithoutAnAnswer)
{
    // The card deletes itself once faded: watched, not held.
    const QPointer<CardView> card = convertToCard(picture("film.png"), pdf());
    parts->hideCards();
    EXPECT_FALSE(module->placeBubble().isShown());
    EXPECT_TRUE(until([&] { return card == nullptr || !card->isVisible(); })); // the fade
    ASSERT_EQ(store->files().size(), 1);
    EXPECT_EQ(store->files().first().name(), "film.pdf");
    EXPECT_FALSE(QFile::exists(home.desktop() + "/film.pdf"));
    EXPECT_FALSE(QFile::exists(work + "/film.pdf"));
}

// A question that comes while a drag is on (the button held over the
// desktop, then the ring up over the monster) waits, counted as a card, so
// that it never lies under the ring; it comes up once the drag is over. One
// still waiting when the cards go is never asked.
TEST_F(Flow, AQuestionAskedDuringADragWaitsUntilTheDragIsOver)
{
    fakes.pointer->set({20, 20}, true);
    QList<std::optional<int>> answers;
    parts->ask("Had any water?", {"I did", "In a bit"}, [&](std::optional<int> choice) { answers << choice; });
    EXPECT_FALSE(module->askBubble().isShown());
    EXPECT_TRUE(parts->busy().is(Busy::card));
    module->dragEntered({QUrl::fromLocalFile(picture("drag.png"))});
    ASSERT_TRUE(module->ring().isShown());
    fakes.pointer->set(monster->geometry().center(), true);
    timers->advance(ConvertModule::kDragWatchMs * 4);
    EXPECT_FALSE(module->askBubble().isShown());

    // Dropped: the ring goes, the button is up, and the question comes.
    fakes.pointer->set(monster->geometry().center(), false);
    module->droppedOnMonster();
    timers->advance(ConvertModule::kDragWatchMs);
    ASSERT_TRUE(module->askBubble().isShown());
    EXPECT_TRUE(answers.isEmpty());

    parts->hideCards(false);
    fakes.pointer->set({20, 20}, true);
    parts->ask("Lunch?", {"Yes"}, [&](std::optional<int> choice) { answers << choice; });
    parts->hideCards(false);
    EXPECT_FALSE(parts->busy().is(Busy::card));
    fakes.pointer->set({20, 20}, false);
    timers->advance(ConvertModule::kDragWatchMs * 2);
    EXPECT_FALSE(module->askBubble().isShown());
    EXPECT_TRUE(answers.isEmpty());
}

// Files dragged over the monster while a result card is still up: the card
// steps beside the ring, whole on the screen, and still answers.
// Looked at: build/artifacts/ring-over-card.png.
TEST_F(Flow, TheRingOpensBesideAResultCardStillShown)
{
    CardView* card = convertToCard(picture("photo.png"), pdf());
    ASSERT_NE(card, nullptr);
    fakes.pointer->set(monster->geometry().center(), true);
    module->dragEntered({QUrl::fromLocalFile(picture("drag.png"))});
    ASSERT_TRUE(module->ring().isShown());
    const QRect ring = module->ring().panel()->geometry();
    ASSERT_TRUE(module->placeBubble().isShown());
    EXPECT_FALSE(card->geometry().intersects(ring));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(card->geometry()));

    until([] { return false; }, 1500); // the entrances settle
    const QRect shot = card->geometry().united(ring);
    const QString output = QStringLiteral(NOMLET_BINARY_DIR "/artifacts/ring-over-card.png");
    QDir().mkpath(QFileInfo(output).path());
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(0, shot.x(), shot.y(), shot.width(), shot.height())
                    .save(output, "PNG"));

    click(card, Choice::desktop);
    ASSERT_TRUE(until([&] { return QFile::exists(home.desktop() + "/photo.pdf"); }));
    module->ring().hide(false);
}

TEST_F(Flow, TheTextBubbleCopiesTheTextAndCountsItsWords)
{
    module->convert({QUrl::fromLocalFile(picture("note.png", "HELLO NOMLET WORLD"))}, {"text", "Text", {}});
    ASSERT_TRUE(until([&] { return bubble.text().startsWith("Copied"); }, 60000)) << bubble.text().toStdString();
    ASSERT_TRUE(fakes.clipboard->content.has_value());
    const QString text = *fakes.clipboard->content;
    EXPECT_TRUE(text.contains("HELLO")) << text.toStdString();
    EXPECT_EQ(bubble.text(), QString("Copied the text (%1 words). Paste it anywhere with Ctrl+V.")
                                 .arg(text.split(QRegularExpression("[ \n]"), Qt::SkipEmptyParts).size()));
    EXPECT_TRUE(store->files().isEmpty()); // nothing written, nothing eaten
    EXPECT_FALSE(module->placeBubble().isShown());

    module->convert({QUrl::fromLocalFile(picture("blank.png"))}, {"text", "Text", {}});
    ASSERT_TRUE(until([&] { return bubble.text().startsWith("I couldn't"); }, 60000));
    EXPECT_EQ(bubble.text(), "I couldn't find any text in that image.");
    EXPECT_EQ(parts->reactions().last(), FrameParts::Reaction::Burp);
    EXPECT_EQ(fakes.clipboard->content, text); // untouched
}

TEST_F(Flow, AFailedConversionSaysItsFirstErrorAndOpensNoCard)
{
    QList<QUrl> broken;
    for (const QString name : {"broken.png", "worse.png"}) {
        QFile f(work + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        broken << QUrl::fromLocalFile(f.fileName());
    }
    // One line per file (a PDF would be one of them all).
    module->convert(broken, {"jpg", "JPG", {}});
    ASSERT_TRUE(until([&] { return bubble.text().startsWith("I couldn't convert that: "); }, 60000))
        << bubble.text().toStdString();
    // Of two failures only the first is said.
    EXPECT_TRUE(bubble.text().startsWith("I couldn't convert that: broken.png: ")) << bubble.text().toStdString();
    EXPECT_FALSE(bubble.text().contains("worse.png"));
    EXPECT_EQ(parts->reactions().last(), FrameParts::Reaction::Burp);
    EXPECT_FALSE(module->placeBubble().isShown());
    EXPECT_TRUE(store->files().isEmpty());
    EXPECT_FALSE(parts->busy().is(Busy::convert)); // the work is over
}

// Every conversion counts once by its target, the text of pictures too,
// whether it works or not.
TEST_F(Flow, EachConversionIsCountedByItsTarget)
{
    const auto counted = [this](const QString& key) {
        int total = 0;
        for (const auto& day : usage.days())
            total += day.value(key);
        return total;
    };
    const int pdfs = counted("donustur.pdf");
    const int texts = counted("donustur.text");
    convertToCard(picture("photo.png"), pdf());
    EXPECT_EQ(counted("donustur.pdf"), pdfs + 1);
    module->convert({QUrl::fromLocalFile(picture("blank.png"))}, {"text", "Text", {}});
    EXPECT_EQ(counted("donustur.text"), texts + 1);
    ASSERT_TRUE(until([&] { return bubble.text().startsWith("I couldn't"); }, 60000));
}

NOMLET_WIDGET_TEST_MAIN
