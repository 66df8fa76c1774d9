// The Private files window's content under a real widget application
// (offscreen), on a private home and private settings.

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "privacy/Privacy.h"
#include "privacy/views/PrivacyView.h"
#include "support/WidgetTestMain.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Collects the text of every label with this object name, hidden ones included, since findChildren
// ignores visibility. Callers compare the whole list, so the order of the rows counts as well as
// their wording.
QStringList texts(const QWidget* view, const char* name)
{
    QStringList out;
    for (const QLabel* l : view->findChildren<QLabel*>(QString::fromLatin1(name)))
        out.append(l->text());
    return out;
}

// Rows share one object name per kind of button, so the "path" property tells them apart. It holds
// the full path, not the shortened label text. Returns nullptr when no row matches; most callers
// click the result at once, so there a lost row crashes the test instead of failing it.
QPushButton* buttonFor(const QWidget* view, const char* name, const QString& path)
{
    for (QPushButton* b : view->findChildren<QPushButton*>(QString::fromLatin1(name))) {
        if (b->property("path").toString() == path)
            return b;
    }
    return nullptr;
}

// isVisibleTo asks whether the widget would show if the view did, so a widget hidden through its
// parent group counts as hidden too. A name that isn't found also gives false, so an EXPECT_FALSE
// on this can't tell a hidden widget from an absent one.
bool shown(const QWidget* view, const char* name)
{
    const QWidget* w = view->findChild<QWidget*>(QString::fromLatin1(name));
    return w && w->isVisibleTo(view);
}

class PrivacyViewTest : public HomeTest {
protected:
    void SetUp() override
    {
        // The tests compare English literals such as "None yet.", so the language is fixed before
        // a view is built.
        raw(Defaults::standard()).set(QString::fromLatin1(Lang::key), QStringLiteral("en"));
        prompter = std::make_shared<FakePrompter>();
    }

    std::unique_ptr<PrivacyView> makeView(QStringList belly = {})
    {
        // The belly list is captured by value because the view calls the lambda after makeView has
        // returned. The close callback captures the fixture, which outlives the views made in a
        // test body.
        auto view = std::make_unique<PrivacyView>(shield, [this] { ++closes; }, prompter, [belly] { return belly; });
        view->resize(480, 560);
        view->show();
        return view;
    }

    // Works on the same Defaults::standard() that SetUp writes to. Tests change it directly to
    // prepare a state and read it back to check that the view stored something and didn't just
    // redraw.
    Privacy shield{&Defaults::standard()};
    std::shared_ptr<FakePrompter> prompter;
    int closes = 0;
};

TEST_F(PrivacyViewTest, ListsPrivateNamesOneLevelDeepInNaturalOrder)
{
    const QString id = home.write("Desktop/Kimlik_on.jpg", "x");
    const QString bank10 = home.write("Downloads/Banka 10.pdf", "x");
    const QString bank2 = home.write("Documents/Banka 2.pdf", "x");
    QDir().mkpath(home.desktop() + "/Passwords"); // a folder is an item too
    home.write("Desktop/holiday.jpg", "x");
    home.write("Documents/Arsiv/pasaport.pdf", "x"); // one level only
    home.write("Documents/.kimlik.pdf", "x");        // hidden
    home.write("Pictures/kredi karti.png", "x");     // not a place that is looked at
    // Only the path is made up here and no file is written, so the belly's entries are listed
    // without having to exist in their old place.
    const QString eaten = home.home() + "/Eski/kredi karti.png";

    auto view = makeView({eaten, home.home() + "/Eski/tatil.png"});
    // Rows are sorted by name across all places, not grouped by folder. Numbers compare by value
    // (2 before 10) and case is ignored: "kredi" would follow "Passwords" if capitals sorted
    // first. "tatil.png" is left out, so belly names go through the same name check as files on
    // disk.
    EXPECT_EQ(view->shownFound(), (QStringList{bank2, bank10, id, eaten, home.desktop() + "/Passwords"}));
    EXPECT_EQ(texts(view.get(), "foundName"),
              (QStringList{"Banka 2.pdf", "Banka 10.pdf", "Kimlik_on.jpg", "kredi karti.png", "Passwords"}));
    EXPECT_TRUE(shown(view.get(), "foundList"));
    EXPECT_FALSE(shown(view.get(), "noneFound"));
    EXPECT_FALSE(shown(view.get(), "unlockedGroup"));
    // No folders yet: only the hint and the add button.
    EXPECT_TRUE(shown(view.get(), "noFolders"));
    EXPECT_TRUE(texts(view.get(), "noFolders").value(0).startsWith("None yet."));
    EXPECT_TRUE(view->findChildren<QPushButton*>("remove").isEmpty());
    // The list stops growing at 150 and scrolls instead.
    for (int i = 0; i < 20; ++i)
        home.write(QString("Desktop/Sifre %1.txt").arg(i), "x");
    view->refresh();
    // The 5 items from before plus the 20 new ones.
    EXPECT_EQ(view->shownFound().size(), 25);
    EXPECT_EQ(view->findChild<QScrollArea*>("foundList")->height(), 150);
}

TEST_F(PrivacyViewTest, NothingFoundAndTheShieldSwitchPlaysNoPart)
{
    home.write("Desktop/holiday.jpg", "x");
    shield.setEnabled(false);
    auto view = makeView();
    EXPECT_TRUE(view->shownFound().isEmpty());
    EXPECT_TRUE(shown(view.get(), "noneFound"));
    EXPECT_FALSE(shown(view.get(), "foundList"));
    EXPECT_FALSE(view->findChild<QCheckBox*>("shield")->isChecked());

    const QString id = home.write("Desktop/Kimlik_on.jpg", "x");
    view->refresh();
    // The shield is still off here, so finding private names doesn't depend on the switch.
    EXPECT_EQ(view->shownFound(), QStringList{id});

    // Without a belly to ask, only the folders count.
    PrivacyView bellyless(shield, [] {}, prompter, {});
    // Neither show() nor refresh() was called, so the constructor itself must fill the list.
    EXPECT_EQ(bellyless.shownFound(), QStringList{id});
}

TEST_F(PrivacyViewTest, UnlockMovesAFileToUnlockedAndLockAgainMovesItBack)
{
    const QString id = home.write("Desktop/Kimlik_on.jpg", "x");
    auto view = makeView();

    // Cancelled at the second alert: nothing changes.
    prompter->answers = {1, 0};
    // Each answer is the index of the button pressed in successive alerts: 1 goes on past the
    // first, 0 backs out of the second.
    buttonFor(view.get(), "unlock", id)->click();
    EXPECT_EQ(prompter->alerts.size(), 2);
    EXPECT_EQ(view->shownFound(), QStringList{id});
    EXPECT_FALSE(shown(view.get(), "unlockedGroup"));

    prompter->answers = {1, 1};
    const double before = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    buttonFor(view.get(), "unlock", id)->click();
    EXPECT_TRUE(view->shownFound().isEmpty());
    EXPECT_TRUE(shown(view.get(), "noneFound"));
    ASSERT_TRUE(shown(view.get(), "unlockedGroup"));
    // Asserted, not just expected, because the "lockAgain" button for this path is clicked without
    // a null check below.
    ASSERT_EQ(view->shownUnlocked().keys(), QStringList{id});
    const double when = view->shownUnlocked().value(id);
    // The second of slack allows for a stamp cut to whole seconds: a click at 100.7 stored as 100
    // still passes against 99.7.
    EXPECT_GE(when, before - 1);
    EXPECT_EQ(texts(view.get(), "unlockedName"), QStringList{"Kimlik_on.jpg"});
    EXPECT_EQ(texts(view.get(), "unlockedWhen"), QStringList{"unlocked: " + PrivacyView::momentText(when)});

    buttonFor(view.get(), "lockAgain", id)->click();
    EXPECT_EQ(view->shownFound(), QStringList{id});
    EXPECT_FALSE(shown(view.get(), "unlockedGroup"));
    EXPECT_TRUE(shield.unlocked().isEmpty());
}

TEST_F(PrivacyViewTest, UnlockedRowsAreInCodePointOrder)
{
    // "Z" (U+005A) sorts before "a", and "é" (U+00E9) after "z", whatever the locale says.
    shield.setUnlocked({{"/x/é.pdf", 1.0e9}, {"/x/a.pdf", 1.0e9}, {"/x/Z.pdf", 1.0e9}});
    auto view = makeView();
    // All three have the same time, so only the names can decide the order.
    EXPECT_EQ(texts(view.get(), "unlockedName"), (QStringList{"Z.pdf", "a.pdf", "é.pdf"}));
}

TEST_F(PrivacyViewTest, TurningTheShieldOffTakesTwoConfirmations)
{
    const struct {
        QList<int> answers;
        int alerts;
        bool off;
    } cases[] = {
        {{0}, 1, false},     // Keep it on
        {{-1}, 1, false},    // dismissed
        {{1, 0}, 2, false},  // Continue, then Keep it on
        {{1, -1}, 2, false}, // Continue, then dismissed
        {{1, 1}, 2, true},   // Continue, then I accept
    };
    for (const auto& c : cases) {
        // The last case leaves the shield off, and a fresh view must start ticked, so every round
        // sets the switch before building its view.
        shield.setEnabled(true);
        prompter->alerts.clear();
        prompter->answers = c.answers;
        auto view = makeView();
        QCheckBox* box = view->findChild<QCheckBox*>("shield");
        ASSERT_TRUE(box->isChecked());
        box->click();
        EXPECT_EQ(prompter->alerts.size(), c.alerts) << c.answers.size();
        EXPECT_EQ(shield.enabled(), !c.off);
        // A click unticks a QCheckBox before its handler can ask anything, so after a refusal the
        // view has to tick it again.
        EXPECT_EQ(box->isChecked(), !c.off);
        EXPECT_EQ(view->shownEnabled(), !c.off);
    }
    // These are the alerts of the last case, the loop having cleared the earlier ones. The last
    // row must therefore stay one that reaches both alerts.
    ASSERT_EQ(prompter->alerts.size(), 2);
    // Both references point into prompter->alerts and are dead once it is cleared below.
    const Prompter::Alert& first = prompter->alerts.at(0);
    EXPECT_EQ(first.style, Prompter::Alert::Style::Critical);
    EXPECT_EQ(first.message, "Turn off the privacy shield?");
    // The harmless choice is button 0 in both alerts, so turning the shield off takes a 1 twice.
    EXPECT_EQ(first.buttons, (QStringList{"Keep it on", "Continue"}));
    const Prompter::Alert& second = prompter->alerts.at(1);
    EXPECT_EQ(second.style, Prompter::Alert::Style::Critical);
    EXPECT_EQ(second.message, "Are you sure?");
    EXPECT_EQ(second.buttons, (QStringList{"Keep it on", "I accept, turn off"}));

    // Turning it back on asks nothing.
    prompter->alerts.clear();
    // Starts with the shield off, as the {1, 1} case left it.
    auto view = makeView();
    view->findChild<QCheckBox*>("shield")->click();
    EXPECT_TRUE(prompter->alerts.isEmpty());
    EXPECT_TRUE(shield.enabled());
    EXPECT_TRUE(view->findChild<QCheckBox*>("shield")->isChecked());
}

TEST_F(PrivacyViewTest, AddAndRemoveProtectedFolders)
{
    const QString ev = home.home() + "/Ev";
    auto view = makeView();
    QPushButton* add = view->findChild<QPushButton*>("addFolder");

    // Three spellings of one folder over two picks: a trailing slash, a detour through "..", and
    // the plain path again. They must end as a single entry. With both lists used up, the third
    // click gets nothing.
    prompter->folderLists = {{ev + "/", home.home() + "/Muhasebe/../Ev"}, {ev}};
    add->click();
    add->click();
    add->click(); // cancelled
    EXPECT_EQ(prompter->folderTitles.value(0), "Choose folders Nomlet should never touch");
    EXPECT_EQ(prompter->folderPrompts.value(0), "Protect");
    EXPECT_EQ(shield.folders(), QStringList{ev});
    EXPECT_EQ(view->shownFolders(), QStringList{ev});
    EXPECT_EQ(texts(view.get(), "folderName"), QStringList{"~/Ev"});
    EXPECT_FALSE(shown(view.get(), "noFolders"));

    // Cancel (and a dismissed alert) keep it; only "Stop protecting" removes it.
    prompter->answers = {0, -1};
    buttonFor(view.get(), "remove", ev)->click();
    buttonFor(view.get(), "remove", ev)->click();
    EXPECT_EQ(shield.folders(), QStringList{ev});
    // The count covers the whole test, so it also shows that adding folders raised no alert.
    ASSERT_EQ(prompter->alerts.size(), 2);
    EXPECT_EQ(prompter->alerts.at(0).style, Prompter::Alert::Style::Warning);
    EXPECT_EQ(prompter->alerts.at(0).message, "Stop protecting this folder?");
    // The alert names the full path, though the row shows "~/Ev".
    EXPECT_EQ(prompter->alerts.at(0).informative, ev);
    EXPECT_EQ(prompter->alerts.at(0).buttons, (QStringList{"Cancel", "Stop protecting"}));

    prompter->answers = {1};
    buttonFor(view.get(), "remove", ev)->click();
    EXPECT_TRUE(shield.folders().isEmpty());
    EXPECT_TRUE(shown(view.get(), "noFolders"));
    EXPECT_EQ(buttonFor(view.get(), "remove", ev), nullptr);
}

TEST_F(PrivacyViewTest, EscapeAndCloseCallClose)
{
    auto view = makeView();
    // sendEvent delivers at once and doesn't take ownership, so the event can live on the stack.
    // The check box leaves Escape unaccepted, and Qt then offers it to the parents.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to a child, as when it has the focus: it reaches the view.
    QApplication::sendEvent(view->findChild<QCheckBox*>("shield"), &escape);
    EXPECT_EQ(closes, 1);
    view->findChild<QPushButton*>("close")->click();
    // The count adds up over both ways of closing. The view only calls back and stays usable,
    // which is why its button can be clicked after Escape.
    EXPECT_EQ(closes, 2);
}

TEST(PrivacyViewText, HomeIsWrittenAsTildeOnlyAsAWholeFolder)
{
    // A bare prefix test would turn "/home/alice/Ev" into "~ice/Ev", and a home of "/" would
    // shorten every absolute path.
    const struct {
        const char* path;
        const char* home;
        const char* shown;
    } cases[] = {
        {"/home/al", "/home/al", "~"},
        {"/home/al/Ev", "/home/al", "~/Ev"},
        {"/home/alice/Ev", "/home/al", "/home/alice/Ev"},
        {"/mnt/home/al/Ev", "/home/al", "/mnt/home/al/Ev"},
        {"/srv/Ev", "/", "/srv/Ev"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrivacyView::tildePath(c.path, c.home), QString(c.shown)) << c.path;
}

TEST_F(PrivacyViewTest, MomentIsAnAbbreviatedDateAndShortTime)
{
    // Only month and year are checked, and the 11th is far from the edges of the month, so the
    // machine's time zone can't change the result.
    const double moment = 1797000000; // 11 December 2026, midday in UTC
    const QString english = PrivacyView::momentText(moment);
    EXPECT_TRUE(english.contains("Dec")) << english.toStdString();
    EXPECT_TRUE(english.contains("2026")) << english.toStdString();
    raw(Defaults::standard()).set(QString::fromLatin1(Lang::key), QStringLiteral("tr"));
    // The same moment gives another text as soon as the setting changes, so momentText must look
    // up the language on each call.
    const QString turkish = PrivacyView::momentText(moment);
    EXPECT_TRUE(turkish.contains("Ara")) << turkish.toStdString();
}

} // namespace

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
