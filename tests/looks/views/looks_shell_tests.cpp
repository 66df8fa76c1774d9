// The monster's looks in the running program: the saved skin and look at
// launch, and the skin and look handlers of the appearance page.
#include "support/WidgetTestMain.h"

#include "looks/views/LooksShell.h"
#include "main/Sounds.h"
#include "main/Timers.h"
#include "main/views/ShellParts.h"
#include "mascot/LookDressing.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"

#include "support/FakeDesktop.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"

using namespace widgettest;

// Checks how a chosen or saved skin and look reach the settings and the monster, and when the
// monster remarks on them. SetUp builds the parts from fakes, gives them a real monster and then
// builds the shell object on top. The tests call that object directly and read the outcome from
// the settings, the scene, the bubble and the list of played sounds.
class Looks : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings().set("dil", "en");
        sounds.onPlay = [this](const QString& file) { played << file; };
        parts = std::make_unique<ShellParts>(
            ShellParts::Given{std::make_shared<FakePrompter>(), {}, std::make_shared<ManualTimers>(), fake.desktop(),
                              [this] { return pick; }, {}},
            sounds, bubble);
        monster = std::make_unique<MonsterView>();
        monster->show();
        parts->setMonster(monster.get());
        looks = std::make_unique<LooksShell>(*parts);
    }
    static Defaults& settings() { return Defaults::standard(); }
    // Hides the bubble after reading it, so each call reports only what was said since the last
    // one.
    QString said()
    {
        const QString text = bubble.shown() ? bubble.text() : QString();
        bubble.hide();
        return text;
    }

    // Built first and destroyed last, because sounds asks for the standard settings in its
    // initializer.
    TestHome home;
    FakeDesktop fake;
    double pick = 0.0;
    Sounds sounds{Defaults::standard()};
    QStringList played;
    Bubble bubble;
    std::unique_ptr<ShellParts> parts;
    std::unique_ptr<MonsterView> monster;
    std::unique_ptr<LooksShell> looks;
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
        // The stored skin and the fur are reset for every case, so nothing left from the case
        // before can satisfy the checks.
        settings().remove(Skin::key);
        monster->applySkin(MonsterScene::violet, MonsterScene::lavender);
        parts->setInvisible(c.hidden);
        settings().set("konusma", c.talk);
        played.clear();
        looks->chooseSkin(night);
        EXPECT_EQ(settings().string(Skin::key), "gece");
        EXPECT_EQ(monster->monster().bodyColor(), night.body);
        EXPECT_EQ(monster->monster().bellyColor(), night.belly);
        const QString line = said();
        if (c.speaks) {
            EXPECT_TRUE(night.remarks().contains(line)) << line.toStdString();
            EXPECT_EQ(played.size(), 1);
        } else {
            EXPECT_TRUE(line.isEmpty()) << line.toStdString();
            EXPECT_TRUE(played.isEmpty());
        }
    }
    // The draw is read through a lambda, so changing it here still counts; close to 1 it takes the
    // last remark.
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
    said();

    // A restart: a new monster, dressed from the settings alone, silently.
    monster = std::make_unique<MonsterView>();
    monster->show();
    // The old monster is gone after the assignment, so the parts need the new one before the saved
    // skin is applied.
    parts->setMonster(monster.get());
    played.clear();
    looks->applySavedSkin();
    EXPECT_EQ(monster->monster().bodyColor(), Skin::find(QStringLiteral("mandalina")).body);
    EXPECT_EQ(monster->monster().dressing().worn(), look);
    EXPECT_FALSE(monster->monster().dressing().parts(LookDressing::Necklace).empty());
    EXPECT_TRUE(said().isEmpty());
    EXPECT_TRUE(played.isEmpty());

    // One field of the wrong type spoils the whole look: the default is worn, without the
    // necklace.
    const QString broken = R"({"hat": 7, "necklace": "inci"})";
    settings().set(Look::key, broken);
    settings().set(Skin::key, "pembe");
    looks->applySavedSkin();
    EXPECT_EQ(monster->monster().dressing().worn(), Look());
    EXPECT_EQ(monster->monster().bodyColor(), MonsterScene::violet);
    // Falling back changes only what is worn; the unreadable values stay stored as they were.
    EXPECT_EQ(settings().string(Look::key), broken);
    EXPECT_EQ(settings().string(Skin::key), "pembe");
}

NOMLET_OFFSCREEN_WIDGET_TEST_MAIN
