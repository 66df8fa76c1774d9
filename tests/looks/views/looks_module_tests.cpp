// The monster's looks in the running program: the saved skin and look at
// launch, the appearance page in the hub with its live preview, and the
// handlers the page reports to.
#include "looks/LooksPages.h"
#include "support/WidgetTestMain.h"
#include "base/Features.h"

#include "looks/LookCatalog.h"
#include "looks/views/AppearanceView.h"
#include "looks/views/LooksModule.h"
#include "looks/views/MonsterPreview.h"
#include "looks/views/SizeSlider.h"
#include "frame/Hub.h"
#include "frame/views/HubView.h"
#include "frame/Sounds.h"
#include "frame/Timers.h"
#include "frame/views/FrameParts.h"
#include "mascot/LookDressing.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"

#include "support/FakeDesktop.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

using namespace widgettest;

// Runs the looks module with a fake desktop, prompter and timers but a real monster, bubble and
// settings store. SetUp fixes the language, builds the parts, hands them the monster and then
// builds the module on them. A test either calls the module directly or opens the hub and clicks
// the page's controls, whose changes travel through the module to the settings and the monster.
// The results are read from the stored values, the scene's colours and look, the bubble and the
// list of played sounds. Calling openPage again within a test stands for a restart of the page.
class Looks : public ::testing::Test {
protected:
    void SetUp() override
    {
        raw(settings()).set("dil", "en");
        sounds.onPlay = [this](const QString& file) { played << file; };
        // The random source reads pick at the moment of the draw, so a test can change the outcome
        // after SetUp.
        parts = std::make_unique<FrameParts>(
            FrameParts::Given{std::make_shared<FakePrompter>(), {}, std::make_shared<ManualTimers>(), fake.desktop(),
                              [this] { return pick; }, {}, &Defaults::standard(), Features::ai},
            sounds, bubble);
        monster = std::make_unique<MonsterView>();
        monster->show();
        parts->setMonster(monster.get());
        looks = std::make_unique<LooksModule>(*parts);
    }
    static Defaults& settings() { return Defaults::standard(); }
    // Reading also hides the bubble, so the next call reports only what was said since this one.
    // Tests call it without using the result to clear an earlier remark.
    QString said()
    {
        const QString text = bubble.shown() ? bubble.text() : QString();
        bubble.hide();
        return text;
    }

    // Members are built from top to bottom and destroyed in reverse. The home comes first because
    // sounds already asks for the standard settings in its initializer, and it goes last, after
    // the module, the monster and the parts.
    TestHome home;
    FakeDesktop fake;
    double pick = 0.0;
    Sounds sounds{Defaults::standard()};
    QStringList played;
    Bubble bubble;
    std::unique_ptr<FrameParts> parts;
    std::unique_ptr<MonsterView> monster;
    std::unique_ptr<LooksModule> looks;

    // The hub with the look page open, as after a launch.
    AppearanceView* openPage()
    {
        // The old view goes first, so that it does not outlive the hub it was built on when the
        // next line replaces that hub.
        hubView.reset();
        hub = std::make_unique<Hub>(Features::ai);
        hubView = std::make_unique<HubView>(*hub, false);
        // The parts keep their pages between calls. A second openPage in the same test must not
        // declare them again.
        if (parts->hubPages().isEmpty())
            looks->declare();
        parts->addPages(*hubView);
        hubView->go(LooksPages::look);
        hubView->show();
        return hubView->findChild<AppearanceView*>();
    }
    template <typename T = QAbstractButton>
    T* control(const QString& name)
    {
        // A fatal assertion cannot be used in a function that returns a value, so a missing
        // control is reported by its name and null goes back to the caller.
        T* found = hubView->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    std::unique_ptr<Hub> hub;
    std::unique_ptr<HubView> hubView; // before `looks` goes: the page reports to it
};

TEST_F(Looks, ASkinIsStoredAndWornAlwaysButRemarkedOnOnlyWhenTheMonsterMaySpeak)
{
    const Skin night = Skin::find(QStringLiteral("gece"));
    struct Case {
        bool hidden, talk;
        bool speaks;
    };
    const Case cases[] = {{true, true, false}, {false, false, false}, {false, true, true}};
    for (const Case& c : cases) {
        // Every case starts without a stored skin and in violet, so the checks below see the work
        // of this chooseSkin and not what the case before it left behind.
        raw(settings()).remove(Skin::key);
        monster->applySkin(MonsterScene::violet, MonsterScene::lavender);
        parts->setInvisible(c.hidden);
        raw(settings()).set("konusma", c.talk);
        played.clear();
        looks->chooseSkin(night);
        EXPECT_EQ(settings().string(Skin::key), "gece");
        EXPECT_EQ(monster->monster().bodyColor(), night.body);
        EXPECT_EQ(monster->monster().bellyColor(), night.belly);
        const QString line = said();
        if (c.speaks) {
            EXPECT_TRUE(night.remarks().contains(line)) << line.toStdString();
            // A remark comes with exactly one sound; the silent cases expect none.
            EXPECT_EQ(played.size(), 1);
        } else {
            EXPECT_TRUE(line.isEmpty()) << line.toStdString();
            EXPECT_TRUE(played.isEmpty());
        }
    }
    // A draw close to 1 takes the last of the two remarks.
    pick = 0.99;
    looks->chooseSkin(night);
    EXPECT_EQ(said(), "Night really suits me, right?");
}

TEST_F(Looks, TheStoredSkinAndLookComeBackAtLaunchAndABrokenLookGivesTheDefault)
{
    Look look;
    look.hat = "kep";
    look.necklace = "inci";
    looks->chooseSkin(Skin::find(QStringLiteral("mandalina")));
    looks->chooseLook(look);
    EXPECT_EQ(monster->monster().dressing().worn(), look);
    // Choosing the skin may have left a remark in the bubble. It is cleared here so that the
    // silence checked after the restart is really that of applySavedSkin.
    said();

    // A restart: a new monster, dressed from the settings alone, silently.
    monster = std::make_unique<MonsterView>();
    monster->show();
    // The assignment above destroyed the old monster, so the parts need the new one before the
    // module dresses anything.
    parts->setMonster(monster.get());
    played.clear();
    looks->applySavedSkin();
    EXPECT_EQ(monster->monster().bodyColor(), Skin::find(QStringLiteral("mandalina")).body);
    EXPECT_EQ(monster->monster().dressing().worn(), look);
    EXPECT_FALSE(monster->monster().dressing().parts(LookDressing::Necklace).empty());
    EXPECT_TRUE(said().isEmpty());
    EXPECT_TRUE(played.isEmpty());

    // This is valid JSON with a wrong type in one field. The whole look falls back to the default,
    // so the necklace, readable by itself, is not worn either.
    const QString broken = R"({"hat": 7, "necklace": "inci"})";
    raw(settings()).set(Look::key, broken);
    raw(settings()).set(Skin::key, "pembe");
    looks->applySavedSkin();
    EXPECT_EQ(monster->monster().dressing().worn(), Look());
    EXPECT_EQ(monster->monster().bodyColor(), MonsterScene::violet);
    // The fallback concerns only what is worn. Both unreadable values stay in the settings as they
    // were, and applying them does not write the defaults over them.
    EXPECT_EQ(settings().string(Look::key), broken);
    EXPECT_EQ(settings().string(Skin::key), "pembe");
}

TEST_F(Looks, TheLaunchStepPutsOnOnlyWhatTheMonsterDoesNotWearYet)
{
    Look look;
    look.hat = "kep";
    look.save(settings());
    raw(settings()).set(Skin::key, "mandalina");
    looks->launch();
    // Finds the step by its name and runs it by hand, as often as the test needs. If no step had
    // that name nothing would run, and the checks after the second call would fail.
    const auto savedSkin = [this] {
        for (const FrameParts::Step& step : parts->launchSteps())
            if (step.name == "savedSkin")
                step.run();
    };

    // Dressed before its first frame, as the root does: the step adds nothing,
    // no second hop and no new fur.
    looks->applySavedSkin();
    MonsterState& state = monster->monster().state();
    // Hops left over from the first dressing are cleared, so a count above 0 could come only from
    // the step.
    state.hopsLeft = 0;
    savedSkin();
    EXPECT_EQ(state.hopsLeft, 0);
    EXPECT_EQ(monster->monster().bodyColor(), Skin::find(QStringLiteral("mandalina")).body);
    EXPECT_EQ(monster->monster().dressing().worn(), look);

    // A monster in other colours and clothes gets the saved ones.
    looks->tryColour(QStringLiteral("nane"));
    monster->applyLook(Look());
    state.hopsLeft = 0;
    savedSkin();
    EXPECT_EQ(monster->monster().bodyColor(), Skin::find(QStringLiteral("mandalina")).body);
    EXPECT_EQ(monster->monster().dressing().worn(), look);
    // Skin and look were both put on again, yet the count is 2 and not a sum of two dressings.
    EXPECT_EQ(state.hopsLeft, 2);
}

TEST_F(Looks, TheToursColoursAreTriedOnWithoutBeingStored)
{
    looks->chooseSkin(Skin::find(QStringLiteral("mandalina")));
    said();
    looks->tryColour(QStringLiteral("nane"));
    EXPECT_EQ(monster->monster().bodyColor(), Skin::find(QStringLiteral("nane")).body);
    EXPECT_EQ(settings().string(Skin::key), "mandalina");
    EXPECT_TRUE(said().isEmpty());
    // The stored skin was not touched by the trial, so applying it again is enough to end the
    // trial.
    looks->applySavedSkin();
    EXPECT_EQ(monster->monster().bodyColor(), Skin::find(QStringLiteral("mandalina")).body);
}

TEST_F(Looks, TheLookPageJoinsTheHubAndASkinFromItIsStoredAndWornByBothMonsters)
{
    raw(settings()).set(Skin::key, "pembe"); // no such skin: the first one shows
    AppearanceView* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(hubView->tabs().contains(LooksPages::look));
    EXPECT_EQ(hubView->shown(), LooksPages::look);
    // The page has a monster of its own, separate from the one on the desktop, so each change
    // below is checked on both.
    MonsterView& preview = page->preview().monster();
    EXPECT_EQ(preview.monster().bodyColor(), Skin::find(QStringLiteral("mor")).body);
    // The page keeps the stored id as it is, even though the preview has to show the first skin in
    // its place.
    EXPECT_EQ(page->skinID(), "pembe");

    control(QStringLiteral("skin:gece"))->click();
    const Skin night = Skin::find(QStringLiteral("gece"));
    EXPECT_EQ(settings().string(Skin::key), "gece");
    EXPECT_EQ(monster->monster().bodyColor(), night.body);
    EXPECT_EQ(preview.monster().bodyColor(), night.body);
    EXPECT_EQ(preview.monster().bellyColor(), night.belly);
    // The worn look is an optional that stays empty until some look is put on. A skin click must
    // not fill it, not even with the default look.
    EXPECT_FALSE(monster->monster().dressing().worn().has_value()); // the look is untouched
    said();

    // A hat from its tile dresses both; the page follows a new language
    // with its state and its preview kept.
    control(QStringLiteral("category5"))->click();
    control(QStringLiteral("option:fotr"))->click();
    EXPECT_EQ(Look::load(settings()).hat, "fotr");
    EXPECT_EQ(monster->monster().dressing().worn()->hat, "fotr");
    EXPECT_EQ(preview.monster().dressing().worn()->hat, "fotr");
    raw(settings()).set("dil", "tr");
    spin();
    // Comparing addresses shows that the preview's monster is the same object and was not built
    // anew for the new language.
    EXPECT_EQ(&page->preview().monster(), &preview);
    EXPECT_EQ(page->category(), 5);
    EXPECT_NE(hubView->findChild<QAbstractButton*>(QStringLiteral("option:fotr")), nullptr);
    EXPECT_EQ(hubView->findChild<QAbstractButton*>(QStringLiteral("option:fotr"))->accessibleName(), "Fötr");
}

TEST_F(Looks, RandomDrawsEveryFieldFromItsOwnCategoryAndTellsTheLookBeforeTheSkin)
{
    // These four fields are the ones a random look must leave alone. The look is saved so that
    // each page below starts from it, and they are compared again after every draw.
    Look start;
    start.body = "armut";
    start.bodySize = 61;
    start.outfit = "ceket";
    start.tattooSpot = "yanak";
    start.save(settings());
    // A fixed seed gives the same series on every run. The arithmetic wraps at 32 bits, the shift
    // keeps the upper 24, and dividing by 2^24 gives values from 0 up to, but not including, 1.
    quint32 seed = 7;
    // With the lowest and the highest draw every size is at its end of 25 to 80.
    const struct {
        std::function<double()> source;
        std::optional<double> size;
    } sources[] = {
        {[&seed] { return double((seed = seed * 1664525u + 1013904223u) >> 8) / double(1u << 24); }, std::nullopt},
        {[] { return 0.0; }, 25},
        {[] { return 0.9999999; }, 80}, // the last option, never one past it
    };
    for (const auto& [source, size] : sources) {
        QStringList heard;
        // The page is used without the hub or the module here. Its handlers only note their calls,
        // which makes the order of look and skin visible.
        AppearanceView::Given given;
        given.settings = &Defaults::standard();
        given.onLook = [&](const Look&) { heard << "look"; };
        given.onSkin = [&](const Skin& skin) { heard << "skin:" + skin.id; };
        given.random = source;
        AppearanceView page(given);
        page.chooseCategory(3);
        for (int run = 0; run < 8; ++run) {
            heard.clear();
            page.randomLook();
            ASSERT_EQ(heard.size(), 2);
            EXPECT_EQ(heard[0], "look");
            EXPECT_EQ(heard[1], "skin:" + page.skinID());
            const Look& look = page.look();
            for (const LookCategory& c : LookCatalog::categories()) {
                QStringList ids;
                for (const LookOption& o : c.options)
                    ids << o.id;
                // key and size are pointers to members, so look.*c.key reads the field that
                // belongs to this category. An id drawn from another category's options would be
                // missing from the list.
                EXPECT_TRUE(ids.contains(look.*c.key)) << c.title.toStdString() << ": " << (look.*c.key).toStdString();
                // A category without a size has a null pointer here and must not be read through
                // it.
                if (c.size) {
                    const double v = look.*c.size;
                    EXPECT_TRUE(v >= 25 && v <= 80 && v == std::floor(v)) << c.title.toStdString() << ": " << v;
                    // The seeded source has no single expected size; only the two constant ones
                    // are held to 25 or 80.
                    if (size) {
                        EXPECT_EQ(v, *size) << c.title.toStdString();
                    }
                }
            }
            EXPECT_EQ(look.body, "armut");
            EXPECT_EQ(look.bodySize, 61);
            EXPECT_EQ(look.outfit, "ceket");
            EXPECT_EQ(look.tattooSpot, "yanak");
            // Drawing a look does not move the page away from the category that was open.
            EXPECT_EQ(page.category(), 3);
        }
    }
}

TEST_F(Looks, ResetGivesTheDefaultLookAndLeavesTheSkinAndTheNotice)
{
    raw(settings()).set(Skin::key, "nane");
    Look worn;
    worn.bodySize = 70;
    worn.outfit = "ceket";
    worn.hair = "afro";
    worn.save(settings());
    AppearanceView* page = openPage();
    // Saving first puts a notice on the page, so there is something the reset could wrongly
    // remove.
    page->saveToFreeSlot();
    const QString notice = page->notice();
    EXPECT_EQ(notice, "Saved to slot 1.");

    control(QStringLiteral("reset"))->click();
    // The default has to arrive in three places: on the page, in the settings and on the monster.
    EXPECT_EQ(page->look(), Look());
    EXPECT_EQ(Look::load(settings()), Look());
    EXPECT_EQ(monster->monster().dressing().worn(), Look());
    EXPECT_EQ(settings().string(Skin::key), "nane");
    EXPECT_EQ(page->notice(), notice);
}

TEST_F(Looks, ASliderIsStoredAsAWholeNumberAndDressesOncePerFrame)
{
    AppearanceView* page = openPage();
    int stored = 0;
    // Counts writes of the look alone, since the comparison adds 1 for its key and 0 for others.
    // With the view as context object the connection ends when the view goes.
    QObject::connect(&settings(), &Defaults::changed, hubView.get(), [&stored](const QString& key) {
        stored += key == QLatin1String(Look::key);
    });
    auto* slider = control<SizeSlider>(QStringLiteral("size")); // the head's size
    slider->drag(10);
    slider->drag(20);
    slider->drag(33.5);
    // Nothing is written while the drags come in. Storing waits for the next frame and then takes
    // just the last value, so three drags make one write.
    EXPECT_EQ(stored, 0);
    ASSERT_TRUE(until([&] { return stored > 0; }));
    // Extra time in which a second, unwanted write would show up in the count.
    spin(40);
    EXPECT_EQ(stored, 1);
    // 33.5 is rounded to 34; the 33.4 further down gives 33.
    EXPECT_EQ(Look::load(settings()).headSize, 34);
    EXPECT_EQ(monster->monster().dressing().worn()->headSize, 34);
    EXPECT_EQ(page->preview().monster().monster().dressing().worn()->headSize, 34);
    EXPECT_EQ(control<QLabel>(QStringLiteral("sizeValue"))->text(), "34");

    // Let go: the last value is worn at once.
    slider->drag(33.4);
    // There is no waiting between this and the check: a release stores the pending value directly
    // and does not leave it to the next frame.
    emit slider->released();
    EXPECT_EQ(Look::load(settings()).headSize, 33);
    EXPECT_EQ(control<QLabel>(QStringLiteral("sizeValue"))->text(), "33");

    // Eye colour has no size: chips and tiles only.
    control(QStringLiteral("category2"))->click();
    spin();
    EXPECT_EQ(hubView->findChild<SizeSlider*>(QStringLiteral("size")), nullptr);
}

TEST_F(Looks, TheWheelScrollsTheCategoriesUnlessItIsScrollingThePage)
{
    AppearanceView* page = openPage();
    auto* row = control<QScrollArea>(QStringLiteral("categories"));
    // The scroll range is known only after the layout has run.
    spin();
    ASSERT_GT(row->horizontalScrollBar()->maximum(), 0); // eleven chips are wider than the page
    const auto turn = [](QWidget* over) {
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        // An angle of 120 is one notch of an ordinary wheel, and the minus sign turns it
        // downwards. The row has to translate this vertical turn into a sideways scroll.
        QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &wheel);
    };
    turn(row->viewport());
    EXPECT_GT(row->horizontalScrollBar()->value(), 0);

    // The page was scrolling when the row came under the pointer: it goes on.
    // (A turn over a tile reaches the page the same way; a sent event is
    // not passed on to parents.)
    row->horizontalScrollBar()->setValue(0);
    // The order matters: the turn over the page comes first and makes the page the one being
    // scrolled, so the turn over the row right after it must leave the row at 0.
    turn(page);
    turn(row->viewport());
    EXPECT_EQ(row->horizontalScrollBar()->value(), 0);
}

TEST_F(Looks, TheTattooSpotsShowOnlyWhileATattooIsWorn)
{
    AppearanceView* page = openPage();
    page->chooseCategory(10);
    spin();
    // A row that does not exist and one that is hidden give the same answer, so the test does not
    // depend on how the page removes it.
    const auto spots = [&] {
        QWidget* row = hubView->findChild<QWidget*>(QStringLiteral("tattooSpots"));
        return row && row->isVisibleTo(page);
    };
    EXPECT_FALSE(spots());
    control(QStringLiteral("option:kalp"))->click();
    EXPECT_TRUE(spots());
    control(QStringLiteral("spot:kol"))->click();
    EXPECT_EQ(Look::load(settings()).tattooSpot, "kol");
    // Taking the tattoo off hides the spots but keeps the chosen one: the next tattoo is again on
    // "kol".
    control(QStringLiteral("option:yok"))->click();
    EXPECT_FALSE(spots());
    control(QStringLiteral("option:ay"))->click();
    EXPECT_TRUE(spots());
    EXPECT_EQ(page->look().tattooSpot, "kol");
}

TEST_F(Looks, SavedAvatarsAreStoredWornOverwrittenAndDeleted)
{
    const QDateTime noon = QDateTime(QDate(2026, 5, 4), QTime(12, 0), Qt::UTC);
    // The parts are built again with a clock that stands still at noon, so the dates of newly
    // saved avatars can be compared exactly.
    parts = std::make_unique<FrameParts>(
        FrameParts::Given{std::make_shared<FakePrompter>(), {}, std::make_shared<ManualTimers>(), fake.desktop(),
                          [this] { return pick; }, [noon] { return noon; }, &Defaults::standard(), Features::ai},
        sounds, bubble);
    // The new parts have no monster yet, and the module from SetUp was built on the old ones, so
    // both are set up again.
    parts->setMonster(monster.get());
    looks = std::make_unique<LooksModule>(*parts);

    Look pirate;
    pirate.hat = "kep";
    pirate.glasses = "gunes";
    // Indexes count from 0 and the page's slots from 1. Filling 0 and 2 takes slots 1 and 3 and
    // leaves slot 2 as the first free one.
    AvatarSlots::Slots saved(AvatarSlots::count);
    saved[0] = SavedAvatar{QStringLiteral("mor"), Look(), noon.addDays(-3)};
    saved[2] = SavedAvatar{QStringLiteral("mandalina"), pirate, noon.addDays(-2)};
    AvatarSlots::save(saved, settings());

    AppearanceView* page = openPage();
    EXPECT_TRUE(page->current(0)); // the default look in the first skin
    control(QStringLiteral("saveAvatar"))->click();
    EXPECT_EQ(page->notice(), "Saved to slot 2.");
    EXPECT_TRUE(AvatarSlots::load(settings())[1].has_value());
    EXPECT_EQ(AvatarSlots::load(settings())[1]->date, noon);

    // Wearing slot 3: the skin and the look are stored, the slot is current,
    // the notice goes.
    control(QStringLiteral("slot3"))->click();
    EXPECT_EQ(page->notice(), "");
    EXPECT_EQ(settings().string(Skin::key), "mandalina");
    EXPECT_EQ(Look::load(settings()), pirate);
    EXPECT_EQ(monster->monster().dressing().worn(), pirate);
    EXPECT_TRUE(page->current(2));
    EXPECT_FALSE(page->current(0));
    page->chooseCategory(4);
    control(QStringLiteral("option:normal"))->click();
    // Whether a slot is current depends on comparing what is worn with what it holds, not on the
    // last click. Other glasses end it, and putting the old ones back restores it.
    EXPECT_FALSE(page->current(2));
    control(QStringLiteral("option:gunes"))->click();
    EXPECT_TRUE(page->current(2));

    // After a restart the page starts from what was stored.
    said();
    // The earlier page was destroyed with its view, so the pointer has to be taken anew.
    page = openPage();
    EXPECT_TRUE(page->current(2));

    // An empty slot saves with a click; with all five full the button only
    // says so; a menu overwrites without asking; deleting keeps the notice.
    control(QStringLiteral("slot4"))->click();
    EXPECT_EQ(page->notice(), "Saved to slot 4.");
    control(QStringLiteral("slot5"))->click();
    // The raw stored text is kept, so the comparison below would reveal any rewriting by the
    // refused save.
    const QString full = settings().string(AvatarSlots::key).value_or(QString());
    control(QStringLiteral("saveAvatar"))->click();
    EXPECT_EQ(page->notice(), "All slots are full. Right-click one to overwrite it.");
    EXPECT_EQ(settings().string(AvatarSlots::key), full);

    // The menu is made without a parent, so the test owns it. A filled slot offers three actions,
    // of which the first overwrites and the last deletes.
    std::unique_ptr<QMenu> menu(page->slotMenu(0, nullptr));
    ASSERT_EQ(menu->actions().size(), 3);
    menu->actions()[0]->trigger();
    EXPECT_EQ(page->notice(), "Saved to slot 1.");
    // Overwriting replaces the date as well: noon takes the place of the day three days earlier.
    EXPECT_EQ(AvatarSlots::load(settings())[0], (SavedAvatar{QStringLiteral("mandalina"), pirate, noon}));
    menu.reset(page->slotMenu(1, nullptr));
    menu->actions()[2]->trigger();
    EXPECT_FALSE(AvatarSlots::load(settings())[1].has_value());
    EXPECT_EQ(page->notice(), "Saved to slot 1.");
    menu.reset(page->slotMenu(1, nullptr));
    EXPECT_EQ(menu->actions().size(), 1); // an empty slot only saves
}

TEST_F(Looks, ThePreviewPutsOnOnlyWhatChanged)
{
    Look hat;
    hat.hat = "fotr";
    const Skin mint = Skin::find(QStringLiteral("nane"));
    // Built at launch with the page, it makes its monster only when needed,
    // in what it was fed last.
    MonsterPreview preview(Skin::find(QStringLiteral("gece")), Look());
    // Feeding before the monster exists only remembers the values. The skin given to the
    // constructor is replaced without having been worn.
    preview.feed(mint, hat);
    EXPECT_FALSE(preview.built());
    // Asking for the monster is what builds it.
    MonsterScene& scene = preview.monster().monster();
    EXPECT_EQ(scene.bodyColor(), mint.body);
    EXPECT_EQ(scene.dressing().worn(), hat);
    const auto hatNodes = [&] { return scene.dressing().parts(LookDressing::Hat); };
    // The hat's nodes serve as a fingerprint: if the same ones are found later, the look was not
    // dressed again.
    const auto before = hatNodes();
    ASSERT_FALSE(before.empty());

    // The same skin id and an equal look: nothing but waking.
    scene.state().hopsLeft = 0;
    scene.applySkin(Qt::red, Qt::red); // so that a second recolouring would show
    // Cleared once more after the direct recolouring, so that any hop seen below comes from feed.
    scene.state().hopsLeft = 0;
    // A copy of the look, so it has to be recognised by its value and not by its address.
    preview.feed(mint, Look(hat));
    EXPECT_EQ(scene.bodyColor(), QColor(Qt::red));
    EXPECT_EQ(hatNodes(), before);
    EXPECT_EQ(scene.state().hopsLeft, 0);

    // A new skin only recolours (and hops); the look stays dressed as it was.
    const Skin night = Skin::find(QStringLiteral("gece"));
    preview.feed(night, hat);
    EXPECT_EQ(scene.bodyColor(), night.body);
    EXPECT_EQ(hatNodes(), before);
    EXPECT_EQ(scene.state().hopsLeft, 2);

    // A new look re-dresses and hops, the skin is not put on again.
    scene.applySkin(Qt::red, Qt::red);
    scene.state().hopsLeft = 0;
    Look bigger = hat;
    bigger.headSize = 70;
    preview.feed(night, bigger);
    EXPECT_EQ(scene.dressing().worn(), bigger);
    EXPECT_EQ(scene.state().hopsLeft, 2);
    EXPECT_EQ(scene.bodyColor(), QColor(Qt::red));

    // Looking only: the mouse passes through and nothing is dropped on it.
    EXPECT_TRUE(preview.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(preview.monster().testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(preview.monster().acceptDrops());
}

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
