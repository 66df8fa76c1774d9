// The convert ring and the two cards as panels: what a drop, a click, the
// pointer's watch and the time-outs do, with the clock and the pointer in
// the test's hands.
#include "support/WidgetTestMain.h"

#include "base/Lang.h"
#include "convert/views/AskBubble.h"
#include "convert/views/CardView.h"
#include "convert/views/ConvertRing.h"
#include "convert/views/ConvertRingView.h"
#include "convert/views/PlaceBubble.h"
#include "frame/Timers.h"
#include "platform/Defaults.h"

#include "support/FakePointerQuery.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QImage>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

using widgettest::spin;
using widgettest::until;

namespace {

QList<Converter::Target> targets(const QStringList& exts)
{
    QList<Converter::Target> out;
    for (const QString& ext : exts)
        out.append({ext, ext.toUpper(), {}});
    return out;
}

class Overlays : public ::testing::Test {
protected:
    void SetUp() override
    {
        raw(Defaults::standard()).set(Lang::key, "en");
        anchor.setGeometry(400, 300, 204, 204);
        anchor.show();
        pointer->set({502, 402}, true);
    }

    // A drag of local files moved to `at` on the ring's panel, then dropped
    // there when `drop`; whether the panel took it.
    bool dragTo(QWidget* panel, QPointF at, bool drop, Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(home.root() + "/a.png")});
        QDragEnterEvent enter(at.toPoint(), actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &enter);
        QDragMoveEvent move(at.toPoint(), actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &move);
        if (!drop)
            return move.isAccepted();
        QDropEvent event(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &event);
        return event.isAccepted();
    }

    static void click(CardView* card, int button)
    {
        const QPointF at = card->buttons().at(button).rect.center();
        QMouseEvent press(QEvent::MouseButtonPress, at, card->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(card, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, card->mapToGlobal(at), Qt::LeftButton, {}, {});
        QCoreApplication::sendEvent(card, &release);
    }

    TestHome home;
    QWidget anchor;
    ManualTimers timers;
    std::shared_ptr<FakePointerQuery> pointer = std::make_shared<FakePointerQuery>();
};

} // namespace

TEST_F(Overlays, ADropOnABubbleReportsItsTargetOnce)
{
    ConvertRing ring(pointer, timers);
    QList<std::optional<Converter::Target>> picks;
    ring.show(&anchor, {QUrl::fromLocalFile("/x/a.png")}, targets({"pdf", "jpg", "text"}),
              [&](const std::optional<Converter::Target>& t) { picks.append(t); });
    QPointer<ConvertRingView> panel = ring.panel();
    ASSERT_TRUE(ring.isShown());
    EXPECT_EQ(panel->geometry(), QRect(292, 192, 420, 420)); // centred on the monster

    // Between bubbles nothing takes the drop; over one the caption follows.
    EXPECT_FALSE(dragTo(panel, panel->bubbleCentre(0) + QPointF(0, 60), false));
    EXPECT_EQ(panel->caption(), "Drop on a bubble · the original stays put");
    EXPECT_TRUE(dragTo(panel, panel->bubbleCentre(1), false));
    EXPECT_EQ(panel->caption(), "Drop: I'll make it JPG");
    // A move-only drag would lose the file: refused.
    EXPECT_FALSE(dragTo(panel, panel->bubbleCentre(1), true, Qt::MoveAction));

    EXPECT_TRUE(dragTo(panel, panel->bubbleCentre(1), true));
    EXPECT_FALSE(ring.isShown()); // fading out already
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.first()->ext, "jpg");
    // A second drop during the fade, and a close the watch had scheduled, do nothing.
    dragTo(panel, panel->bubbleCentre(-1), true);
    pointer->set({0, 0}, false);
    timers.advance(1000);
    EXPECT_EQ(picks.size(), 1);
    EXPECT_TRUE(until([&] { return !panel; })) << "the panel stays after its fade";
}

TEST_F(Overlays, TheEatBubbleReportsNoTarget)
{
    ConvertRing ring(pointer, timers);
    QList<std::optional<Converter::Target>> picks;
    ring.show(&anchor, {QUrl::fromLocalFile("/x/a.png"), QUrl::fromLocalFile("/x/b.png")}, targets({"pdf"}),
              [&](const std::optional<Converter::Target>& t) { picks.append(t); });
    dragTo(ring.panel(), ring.panel()->bubbleCentre(-1), false);
    EXPECT_EQ(ring.panel()->caption(), "Drop: I'll keep all 2 in my belly");
    EXPECT_TRUE(dragTo(ring.panel(), ring.panel()->bubbleCentre(-1), true));
    ASSERT_EQ(picks.size(), 1);
    EXPECT_FALSE(picks.first().has_value());
}

TEST_F(Overlays, TheRingClosesWhenTheButtonIsLetGoOrThePointerWandersOff)
{
    ConvertRing ring(pointer, timers);
    int picks = 0;
    const auto show = [&] { ring.show(&anchor, {QUrl::fromLocalFile("/x/a.png")}, targets({"pdf"}), [&](auto) { ++picks; }); };

    show();
    timers.advance(1000); // held over the monster: stays
    EXPECT_TRUE(ring.isShown());
    pointer->set({502, 402}, false); // let go outside any bubble
    timers.advance(100);
    EXPECT_TRUE(ring.isShown()); // a drop gets 0.2 s to land first
    timers.advance(200);
    EXPECT_FALSE(ring.isShown());

    pointer->set({502, 402}, true);
    show();
    pointer->set({502 + 310, 402}, true); // still dragging, but far off
    timers.advance(300);
    EXPECT_FALSE(ring.isShown());

    // A ring shown anew during the wait is not closed by the old wait.
    pointer->set({502, 402}, true);
    show();
    pointer->set({502, 402}, false);
    timers.advance(100);
    pointer->set({502, 402}, true);
    show();
    timers.advance(250);
    EXPECT_TRUE(ring.isShown());
    ring.hide(false);
    ring.hide(); // nothing shown: only stops the watch
    EXPECT_EQ(picks, 0);
}

TEST_F(Overlays, ACardAnswersOnceAndTimesOutByItself)
{
    PlaceBubble place(timers);
    QList<PlaceBubble::Choice> choices;
    place.show(&anchor, {home.root() + "/a.pdf"}, "a.pdf", [&](PlaceBubble::Choice c) { choices.append(c); });
    CardView* card = place.panel();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->size(), QSize(340, 200));
    ASSERT_EQ(card->buttons().size(), 4);
    EXPECT_EQ(card->buttons().at(0).text, "Next to original");
    EXPECT_TRUE(card->buttons().at(0).primary);
    click(card, 1);
    click(card, 0); // the second click does nothing
    timers.advance(PlaceBubble::kTimeoutMs); // the time-out was cancelled
    EXPECT_EQ(choices, QList<PlaceBubble::Choice>{PlaceBubble::Choice::desktop});
    EXPECT_FALSE(place.isShown());

    // Unanswered: "keep" after 30 s.
    place.show(&anchor, {home.root() + "/a.pdf", home.root() + "/b.pdf"}, "2 files", [&](auto c) { choices.append(c); });
    timers.advance(PlaceBubble::kTimeoutMs - 1);
    EXPECT_TRUE(place.isShown());
    timers.advance(1);
    EXPECT_EQ(choices.last(), PlaceBubble::Choice::keep);

    // Replaced or closed from outside: never answers.
    int first = 0, second = 0;
    place.show(&anchor, {}, "x", [&](auto) { ++first; });
    place.show(&anchor, {}, "y", [&](auto) { ++second; });
    timers.advance(PlaceBubble::kTimeoutMs);
    place.show(&anchor, {}, "z", [&](auto) { ++first; });
    place.hide(false);
    timers.advance(PlaceBubble::kTimeoutMs);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(Overlays, TheAskCardAnswersAButtonsIndexOrNothing)
{
    AskBubble ask(timers);
    QList<std::optional<int>> answers;
    const auto onChoice = [&](std::optional<int> i) { answers.append(i); };

    ask.show(&anchor, "Make one PDF of them?", {"Yes", "Later", "Never"}, onChoice);
    EXPECT_TRUE(ask.isShown());
    CardView* card = ask.panel();
    EXPECT_EQ(card->height(), 150);
    ASSERT_EQ(card->buttons().size(), 4); // the close button first
    EXPECT_EQ(card->buttons().at(0).tip, "Not now");
    EXPECT_EQ(card->buttons().at(1).icon, "checkmark");
    EXPECT_EQ(card->buttons().at(2).icon, "clock");
    click(card, 3);

    ask.show(&anchor, "Sweep Downloads?", {"Yes", "Later"}, onChoice);
    EXPECT_EQ(ask.panel()->height(), 130);
    click(ask.panel(), 0);

    ask.show(&anchor, "Only a question", {}, onChoice);
    EXPECT_EQ(ask.panel()->buttons().size(), 1);
    timers.advance(AskBubble::kTimeoutMs);
    EXPECT_EQ(answers, (QList<std::optional<int>>{2, std::nullopt, std::nullopt}));
    EXPECT_FALSE(ask.isShown());
}

// Every format bubble's note, in Turkish, English and every table's
// language, stays inside its circle with room to the edge ("keep person"
// touched it), in one line where it fits, else two. Looked at:
// build/artifacts/ring-notes-<language>.png.
TEST_F(Overlays, RingNotesFitInsideTheirBubbleInEveryLanguage)
{
    const QStringList notes{"keep person", "copy it", "for sharing", "text only"};
    QStringList languages{"tr", "en"};
    const QDir tables(QStringLiteral(NOMLET_SOURCE_DIR "/resources/ceviriler"));
    for (const QString& file : tables.entryList({"*.json"}, QDir::Files, QDir::Name))
        languages << file.chopped(5);
    ASSERT_GT(languages.size(), 2);
    for (const QString& language : languages) {
        raw(Defaults::standard()).set(Lang::key, language);
        const QList<Converter::Target> image = Converter::targets(QStringLiteral("/x/a.gif"));
        const QList<Converter::Target> pdf = Converter::targets(QStringLiteral("/x/a.pdf"));
        QList<Converter::Target> all = image + pdf;
        int withNotes = 0;
        for (const Converter::Target& target : all) {
            if (target.note.isEmpty())
                continue;
            ++withNotes;
            const ConvertRingView::Note note = ConvertRingView::noteLayout(target.note);
            EXPECT_TRUE(note.fits) << language.toStdString() << ": " << target.note.toStdString();
            EXPECT_EQ(note.lines.join(' ').remove(' '), QString(target.note).remove(' ')) << language.toStdString();
            EXPECT_LE(note.lines.size(), 2);
        }
        EXPECT_EQ(withNotes, 5) << language.toStdString();

        ConvertRingView ring(RingModel{1, image}, {});
        ring.stillPictures = true;
        ring.setAlpha(1);
        ring.resize(RingModel::kSide, RingModel::kSide);
        ring.startEntrance(0);
        QImage shot(ring.size(), QImage::Format_ARGB32);
        shot.fill(QColor(40, 40, 60));
        ring.render(&shot, {}, {}, QWidget::DrawChildren);
        const QString output = QStringLiteral(NOMLET_BINARY_DIR "/artifacts/ring-notes-%1.png").arg(language);
        QDir().mkpath(QFileInfo(output).path());
        EXPECT_TRUE(shot.save(output, "PNG"));
    }
    raw(Defaults::standard()).set(Lang::key, "en");
}

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
