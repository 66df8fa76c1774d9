// The look's stored form, the catalogue and the presets.
#include "looks/LookCatalog.h"
#include "mascot/Look.h"
#include "platform/Defaults.h"

#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QJsonDocument>
#include <QSet>

#include <cmath>
#include <functional>

namespace {

// Goes through the byte form of fromJson, so text that does not parse is covered too; an empty
// optional means no look could be read.
std::optional<Look> read(const char* json)
{
    return Look::fromJson(QByteArray(json));
}

} // namespace

// The fields set here include a fractional size and an unknown id, since both must come back
// unchanged. Keys are compared as a set, so their order does not matter, but a missing or
// additional key fails.
TEST(Look, WritesAllNineteenKeysAndReadsThemBack)
{
    Look look;
    look.hair = "orgu";
    look.armSize = 12.5;
    look.outfit = "yelek";
    look.costume = "gelecekten"; // an id this build does not know
    const QJsonObject json = look.toJson();
    const QStringList keys = json.keys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              (QSet<QString>{"body", "bodySize", "head", "headSize", "hair", "hairSize", "eyes", "mouth", "glasses", "arms",
                             "armSize", "feet", "legSize", "tattoo", "tattooSpot", "hat", "necklace", "outfit", "costume"}));
    EXPECT_TRUE(json.value("bodySize").isDouble());
    EXPECT_EQ(Look::fromJson(json), look);
}

// Null values and unknown keys are skipped, leaving the default. Some "arms" and "feet" values fix
// the size themselves and win over a stored one: "kisa" with armSize 70 gives 25, and "kucuk" with
// legSize 70 gives 22. With "normal" feet the stored 70 stays.
TEST(Look, ReadsLeniently)
{
    struct Case {
        const char* json;
        std::function<void(Look&)> expect; // what differs from the default look
    };
    const Case cases[] = {
        {"{}", [](Look&) {}},
        {R"({"hair": null, "eyes": "mavi"})", [](Look& l) { l.eyes = "mavi"; }},
        {R"({"arms": "kisa", "armSize": 70})", [](Look& l) { l.armSize = 25; }},
        {R"({"arms": "uzun"})", [](Look& l) { l.armSize = 85; }},
        {R"({"feet": "normal", "legSize": 70})", [](Look& l) { l.legSize = 70; }},
        {R"({"feet": "kucuk", "legSize": 70})", [](Look& l) { l.legSize = 22; }},
        {R"({"feet": "buyuk"})", [](Look& l) { l.legSize = 85; }},
        {R"({"hat": "silindir", "kanat": true, "headSize": 140})", [](Look& l) { l.hat = "silindir"; l.headSize = 140; }},
    };
    for (const Case& c : cases) {
        // Starts from the default look, so a case also fails if reading changes a field it does
        // not mention.
        Look expected;
        c.expect(expected);
        EXPECT_EQ(read(c.json), expected) << c.json;
    }
}

// One field of the wrong type rejects the whole look, even when the others are fine: "bodySize" as
// the text "50" also loses the valid "hair". Null, by contrast, is tolerated.
TEST(Look, AWrongTypeOrShapeGivesNoLook)
{
    for (const char* json : {R"({"bodySize": "50", "hair": "kel"})", R"({"hair": 3})", R"({"eyes": ["mavi"]})", "[]",
                             "not json", R"("kel")"})
        EXPECT_FALSE(read(json).has_value()) << json;
}

TEST(Look, LoadsTheDefaultLookForAnythingUnusableAndKeepsWhatWasStored)
{
    TestHome home;
    Defaults& d = Defaults::standard();
    EXPECT_EQ(Look::load(d), Look());
    raw(d).set(Look::key, R"({"hair": "kel", "bodySize": "büyük"})");
    EXPECT_EQ(Look::load(d), Look());
    EXPECT_EQ(d.string(Look::key), R"({"hair": "kel", "bodySize": "büyük"})"); // nothing lost until the next save
    // A stored value that is not even a string must also lead to the default look.
    raw(d).set(Look::key, 42);
    EXPECT_EQ(Look::load(d), Look());

    Look look;
    look.hat = "kep";
    look.tattoo = "yildiz";
    look.necklace = "takı-2"; // unknown ids survive a round trip
    look.save(d);
    EXPECT_TRUE(QJsonDocument::fromJson(d.string(Look::key)->toUtf8()).isObject());
    // A fresh reader of the same file, as after a restart.
    d.flush();
    Defaults again(d.file());
    EXPECT_EQ(Look::load(again), look);
}

// The middle, 50, always gives 1. With the ends 0.6 and 1.4, 25 lies halfway between 0.6 and 1 and
// gives 0.8, while 75 gives 1.2. Values outside 0 to 100 stop at the ends, and a NaN gives the low
// end.
TEST(Look, FactorIsLinearOnEachHalfAndClamped)
{
    const std::pair<double, double> cases[] = {{-10, 0.6}, {25, 0.8}, {50, 1.0}, {75, 1.2}, {100, 1.4}, {150, 1.4}};
    for (const auto& [v, f] : cases)
        EXPECT_NEAR(Look::factor(v, 0.6, 1.4), f, 1e-12) << v;
    EXPECT_EQ(Look::factor(100, 0.5, 1.6), 1.6);
    EXPECT_EQ(Look::factor(std::nan(""), 0.5, 1.6), 0.5);
}

TEST(LookCatalog, ElevenCategoriesWhoseFirstOptionIsTheDefault)
{
    TestHome home;
    raw(Defaults::standard()).set("dil", "en");
    const auto categories = LookCatalog::categories();
    ASSERT_EQ(categories.size(), 11);
    QStringList withSlider;
    const Look plain;
    for (const LookCategory& c : categories) {
        ASSERT_FALSE(c.options.isEmpty());
        // The key is a pointer to a member of Look, so this reads the field the category edits.
        // Reordering a category's options, or changing a default in Look, breaks the match.
        EXPECT_EQ(plain.*c.key, c.options.first().id) << c.title.toStdString();
        // A size field and its label come together: a category has both or neither.
        EXPECT_EQ(c.size != nullptr, !c.sizeLabel.isEmpty());
        if (c.size)
            withSlider << c.title;
    }
    EXPECT_EQ(withSlider, (QStringList{"Head", "Hair", "Arms", "Legs"}));
    EXPECT_EQ(categories[9].options[4].name, "Ghost buddy");
    EXPECT_EQ(categories[10].options.size(), 13);

    // Names follow the language at the time of the call, so the catalogue is fetched again instead
    // of reusing the list above.
    raw(Defaults::standard()).set("dil", "tr");
    EXPECT_EQ(LookCatalog::categories()[9].options[4].name, "Hayalet dostu");
    EXPECT_EQ(LookCatalog::tattooSpots()[0].name, "Karın");
}

// Presets change selected fields of the look passed in and keep the rest, such as outfit and head
// size. The costume goes to "yok" even for an id that matches no preset, which is the only change
// in that case.
TEST(LookCatalog, PresetsSetTheirFieldsAndAlwaysTakeTheCostumeOff)
{
    Look worn;
    worn.costume = "vampir";
    worn.tattooSpot = "yanak";
    worn.outfit = "kazak";
    worn.headSize = 80;

    Look unknown = worn;
    unknown.costume = "yok";
    EXPECT_EQ(LookCatalog::apply("punk", worn), unknown);

    const Look old = LookCatalog::apply("oldmoney", worn);
    EXPECT_EQ(old.tattoo, "yok");
    // The preset removes the tattoo but leaves its spot, so the wearer's earlier choice of place
    // is kept.
    EXPECT_EQ(old.tattooSpot, "yanak");
    EXPECT_EQ(old.hat, "fotr");
    const Look rap = LookCatalog::apply("rapci", worn);
    EXPECT_EQ(rap.hair, "orgu");
    EXPECT_EQ(rap.tattooSpot, "yanak");
    for (const auto& preset : LookCatalog::presets()) {
        const Look l = LookCatalog::apply(preset.id, worn);
        EXPECT_EQ(l.outfit, "kazak");
        EXPECT_EQ(l.costume, "yok");
        EXPECT_EQ(l.headSize, 80);
    }
}
