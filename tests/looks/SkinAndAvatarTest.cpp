// Skins and the five saved avatar places.
#include "looks/AvatarSlots.h"
#include "looks/Skin.h"
#include "platform/Defaults.h"

#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

// Checks the skin list and the saved avatar places, both as values and as they are kept in the
// settings. avatar() builds a sample with a chosen date and record() turns the same sample into
// JSON, so the reading test and the storing test work from one shape. The storing test carries a
// single list of places through store, storeInFreeSlot and clear, which change the list and the
// settings together, and then reads the settings back to compare.
TEST(Skin, SevenInOrderAndTheFirstIsTheFallback)
{
    QStringList ids;
    for (const Skin& s : Skin::all())
        ids << s.id;
    EXPECT_EQ(ids, (QStringList{"mor", "nane", "seker", "okyanus", "mandalina", "gece", "kar"}));
    EXPECT_EQ(Skin::find(QStringLiteral("kar")).id, "kar");
    // No id, an empty id and an unknown id all end at the first skin.
    for (const std::optional<QString>& id : {std::optional<QString>(), std::optional<QString>(""), std::optional<QString>("mavi")})
        EXPECT_EQ(Skin::find(id).id, "mor");
    EXPECT_EQ(Skin::find(QStringLiteral("mor")).body, QColor::fromRgbF(0.47f, 0.33f, 0.93f));
}

TEST(Skin, RemarksNameTheSkinInTheInterfaceLanguage)
{
    TestHome home;
    raw(Defaults::standard()).set("dil", "en");
    EXPECT_EQ(Skin::find(QStringLiteral("gece")).remarks(),
              (QStringList{"New color: Night! How do I look?", "Night really suits me, right?"}));
    // A number where an id string is expected counts as no skin at all.
    raw(Defaults::standard()).set(Skin::key, 7);
    EXPECT_EQ(Skin::stored(Defaults::standard()).id, "mor");
}

namespace {

SavedAvatar avatar(const QString& skin, const QString& hat, double seconds = 1000)
{
    Look look;
    look.hat = hat;
    // Seconds run from the start of 2001 in UTC, the same count the JSON "date" holds. Multiplying
    // before the cast keeps fractions: 0.25 s becomes 250 ms.
    return {skin, look, QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).addMSecs(qint64(seconds * 1000))};
}

QJsonObject record(const QString& skin, const QString& hat, double seconds = 1000)
{
    return avatar(skin, hat, seconds).toJson();
}

} // namespace

TEST(AvatarSlots, ReadsFiveSlotsAndLosesOnlyABadOne)
{
    QJsonObject noDate = record("nane", "kep");
    noDate.remove("date");
    QJsonObject badLook = record("gece", "bere");
    badLook["look"] = QJsonObject{{"hair", 5}};
    struct Case {
        QJsonArray stored;
        QStringList hats; // "" for an empty slot
    };
    // A short array is filled up to five, a longer one is cut after the fifth, and an unreadable
    // entry leaves its own place empty without moving those behind it.
    const Case cases[] = {
        {{record("mor", "fotr"), record("nane", "kep")}, {"fotr", "kep", "", "", ""}},
        {{record("a", "1"), record("b", "2"), record("c", "3"), record("d", "4"), record("e", "5"), record("f", "6"),
          record("g", "7")},
         {"1", "2", "3", "4", "5"}},
        {{QJsonValue(), record("mor", "fotr"), noDate, badLook, 12}, {"", "fotr", "", "", ""}},
        {{}, {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        const auto places = AvatarSlots::fromJson(QJsonDocument(c.stored).toJson());
        ASSERT_EQ(places.size(), 5);
        QStringList hats;
        for (const auto& s : places)
            hats << (s ? s->look.hat : QString());
        EXPECT_EQ(hats, c.hats);
    }
    for (const char* broken : {"{}", "kayıt", "[", "\"[]\""})
        EXPECT_EQ(AvatarSlots::fromJson(broken), AvatarSlots::Slots(5)) << broken;
}

TEST(AvatarSlots, StoreFillsTheFirstFreeSlotUntilAllAreFull)
{
    TestHome home;
    Defaults& d = Defaults::standard();
    raw(d).set("dil", "en");
    auto places = AvatarSlots::load(d);
    EXPECT_EQ(places, AvatarSlots::Slots(5));
    AvatarSlots::store(places, 0, avatar("mor", "fotr"), d);
    AvatarSlots::store(places, 2, avatar("nane", "kep"), d);
    // Places 0 and 2 are taken, so index 1 is filled; the message counts from 1.
    EXPECT_EQ(AvatarSlots::storeInFreeSlot(places, avatar("gece", "bere", 1e9 + 0.25), d), "Saved to slot 2.");
    // An identical avatar still gets a slot of its own.
    AvatarSlots::storeInFreeSlot(places, avatar("gece", "bere", 1e9 + 0.25), d);
    AvatarSlots::storeInFreeSlot(places, avatar("kar", "yok"), d);
    const auto full = places;
    EXPECT_EQ(AvatarSlots::storeInFreeSlot(places, avatar("seker", "yok"), d),
              "All slots are full. Right-click one to overwrite it.");
    EXPECT_EQ(places, full);

    // What a restart reads back, dates to the millisecond.
    d.flush();
    // A second object on the same file, so the values come from disk and not from memory.
    Defaults again(d.file());
    EXPECT_EQ(AvatarSlots::load(again), full);
    EXPECT_EQ(AvatarSlots::load(again)[1]->date, avatar("", "", 1e9 + 0.25).date);

    AvatarSlots::clear(places, 3, d);
    EXPECT_FALSE(AvatarSlots::load(d)[3].has_value());
    const QJsonArray stored = QJsonDocument::fromJson(d.string(AvatarSlots::key)->toUtf8()).array();
    EXPECT_EQ(stored.size(), 5);
    // A cleared place is written as null, which keeps the later slots at their numbers.
    EXPECT_TRUE(stored[3].isNull());
    EXPECT_EQ(stored[0].toObject().value("date").toDouble(), 1000.0);
}
