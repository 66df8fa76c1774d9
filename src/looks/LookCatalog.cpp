/*
 * Builds the lists of choices for the monster's appearance and turns a preset into a set of such
 * choices. Each category ties its ids to the field of the look they are written to, and apply
 * writes ids from the same lists straight into a copy of a look. Only the spelling of the ids
 * links these functions, so an id renamed in one of them has to be renamed in the others. Names
 * depend on the language, ids do not.
 */
#include "looks/LookCatalog.h"

#include "base/Lang.h"

namespace LookCatalog {

namespace {

// The ids are plain ASCII, so reading them as Latin-1 is exact. Names can hold Turkish letters and
// therefore arrive as a finished QString.
LookOption opt(const char* id, const QString& name)
{
    return {QString::fromLatin1(id), name};
}

} // namespace

// An id has a meaning only together with its category's key: "altin" is an eye colour and also a
// mouth, "baris" is a necklace and also a tattoo, and "yok" occurs in six categories.
QList<LookCategory> categories()
{
    // The two slider labels are shared: head and legs are adjusted by size, hair and arms by
    // length.
    const QString size = L("Boyut", "Size");
    const QString length = L("Uzunluk", "Length");
    QList<LookCategory> out;
    // The braces fill LookCategory by position: title, key, options, size field, size label, icon.
    // The key is a pointer to a member, so a chosen id can be written to the look without a switch
    // over the categories.
    out.append({L("Kafa", "Head"), &Look::head,
                {opt("yok", L("Sade", "Plain")), opt("ayi", L("Ayı kulağı", "Bear ears")),
                 opt("kedi", L("Kedi kulağı", "Cat ears")), opt("boynuz", L("Boynuz", "Horns")),
                 opt("anten", L("Anten", "Antenna"))},
                &Look::headSize, size, QStringLiteral("crown.fill")});
    out.append({L("Saç", "Hair"), &Look::hair,
                {opt("daginik", L("Dağınık", "Messy")), opt("kel", L("Kel", "Bald")),
                 opt("mohikan", L("Mohikan", "Mohawk")), opt("kakul", L("Kâkül", "Bangs")),
                 opt("bukle", L("Tek bukle", "Single curl")), opt("afro", L("Afro", "Afro")),
                 opt("yanatarak", L("Yana taranmış", "Side part")), opt("orgu", L("Örgü", "Braids"))},
                &Look::hairSize, length, QStringLiteral("scribble.variable")});
    // No slider here: the size pointer is null and has to be tested before it is used on a look.
    out.append({L("Göz rengi", "Eye color"), &Look::eyes,
                {opt("siyah", L("Siyah", "Black")), opt("mavi", L("Mavi", "Blue")), opt("yesil", L("Yeşil", "Green")),
                 opt("kahve", L("Kahve", "Brown")), opt("kirmizi", L("Kırmızı", "Red")),
                 opt("altin", L("Altın", "Gold"))},
                nullptr, QString(), QStringLiteral("eye.fill")});
    out.append({L("Ağız", "Mouth"), &Look::mouth,
                {opt("gulumseme", L("Gülümseme", "Smile")), opt("kocaman", L("Kocaman gülüş", "Big grin")),
                 opt("disli", L("Tek dişli", "One tooth")), opt("saskin", L("Şaşkın", "Surprised")),
                 opt("kibar", L("Kibar gülüş", "Polite smile")), opt("sirit", L("Sırıtış", "Smirk")),
                 opt("dil", L("Dil çıkarma", "Tongue out")), opt("altin", L("Altın dişler", "Gold grill"))},
                nullptr, QString(), QStringLiteral("mouth.fill")});
    out.append({L("Gözlük", "Glasses"), &Look::glasses,
                {opt("yok", L("Yok", "None")), opt("gunes", L("Güneş gözlüğü", "Sunglasses")),
                 opt("normal", L("Gözlük", "Glasses")), opt("dede", L("Dede gözlüğü", "Grandpa glasses")),
                 opt("monokl", L("Monokl", "Monocle")), opt("rondik", L("Renkli yuvarlak", "Round tinted")),
                 opt("kalkan", L("Kalkan gözlük", "Shield shades"))},
                nullptr, QString(), QStringLiteral("eyeglasses")});
    out.append({L("Şapka", "Hat"), &Look::hat,
                {opt("yok", L("Yok", "None")), opt("fotr", L("Fötr", "Fedora")), opt("kep", L("Ters kep", "Backwards cap")),
                 opt("bere", L("Bere", "Beanie")), opt("bandana", L("Çiçekli bant", "Flower headband"))},
                nullptr, QString(), QStringLiteral("hat.widebrim.fill")});
    out.append({L("Kolye", "Necklace"), &Look::necklace,
                {opt("yok", L("Yok", "None")), opt("boncuk", L("Uzun boncuk", "Long beads")),
                 opt("baris", L("Barış kolyesi", "Peace pendant")), opt("inci", L("İnci", "Pearls")),
                 opt("zincir", L("Altın zincir", "Gold chain"))},
                nullptr, QString(), QStringLiteral("seal.fill")});
    out.append({L("Kollar", "Arms"), &Look::arms,
                {opt("normal", L("Normal", "Normal")), opt("ince", L("İnce", "Thin")), opt("kasli", L("Kaslı", "Muscular"))},
                &Look::armSize, length, QStringLiteral("hand.raised.fill")});
    // The title speaks of legs, but the chosen id goes into `feet`, while the slider edits
    // `legSize`. Picking "pati" sets only `feet`.
    out.append({L("Bacaklar", "Legs"), &Look::feet,
                {opt("ayak", L("Tombul ayak", "Chubby feet")), opt("bacakli", L("Bacaklı", "Long legs")),
                 opt("pati", L("Pati", "Paws"))},
                &Look::legSize, size, QStringLiteral("figure.walk")});
    // apply resets this field to "yok", so that id has to stay among the options.
    out.append({L("Kostüm", "Costume"), &Look::costume,
                {opt("yok", L("Yok", "None")), opt("cadi", L("Cadı şapkası", "Witch hat")),
                 opt("balkabagi", L("Balkabağı", "Pumpkin")), opt("vampir", L("Vampir", "Vampire")),
                 opt("hayalet", L("Hayalet dostu", "Ghost buddy")), opt("mumya", L("Mumya", "Mummy")),
                 opt("yarasa", L("Yarasa kanatları", "Bat wings"))},
                nullptr, QString(), QStringLiteral("theatermasks.fill")});
    // This picks the motif only. Where it sits is a separate field, `tattooSpot`, whose ids come
    // from tattooSpots.
    out.append({L("Dövme", "Tattoo"), &Look::tattoo,
                {opt("yok", L("Yok", "None")), opt("kalp", L("Kalp", "Heart")), opt("yildiz", L("Yıldız", "Star")),
                 opt("simsek", L("Şimşek", "Lightning")), opt("ay", L("Ay", "Moon")), opt("cicek", L("Çiçek", "Flower")),
                 opt("ates", L("Alev", "Flame")), opt("nota", L("Nota", "Note")), opt("elmas", L("Elmas", "Diamond")),
                 opt("baris", L("Barış", "Peace")), opt("papatya", L("Papatya", "Daisy")), opt("tac", L("Taç", "Crown")),
                 opt("gozyasi", L("Gözyaşı", "Teardrop"))},
                nullptr, QString(), QStringLiteral("star.fill")});
    return out;
}

// Only the id and what is displayed are listed here; what a preset puts on is decided in apply. An
// entry added here without a branch there would do no more than take the costume off.
QList<Preset> presets()
{
    return {
        {QStringLiteral("hippi"), L("Hippi", "Hippie"), QStringLiteral("\U0001F33C")},
        {QStringLiteral("oldmoney"), QStringLiteral("Old Money"), QStringLiteral("\U0001F3A9")},
        {QStringLiteral("rapci"), L("Rapçi", "Rapper"), QStringLiteral("\U0001F3A4")},
    };
}

Look apply(const QString& preset, const Look& look)
{
    // Works on a copy, so the caller's look stays as it was. Fields that a branch does not name
    // keep their values: the head, eyes, arms, feet and the four sizes come through a preset
    // unchanged.
    Look out = look;
    // Done before the id is compared, so that a costume worn earlier does not stay on over the
    // preset's clothes.
    out.costume = QStringLiteral("yok");
    if (preset == QLatin1String("hippi")) {
        out.hair = QStringLiteral("afro");
        out.mouth = QStringLiteral("gulumseme");
        out.glasses = QStringLiteral("rondik");
        out.tattoo = QStringLiteral("baris");
        out.tattooSpot = QStringLiteral("kol");
        out.hat = QStringLiteral("bandana");
        out.necklace = QStringLiteral("boncuk");
    } else if (preset == QLatin1String("oldmoney")) {
        out.hair = QStringLiteral("yanatarak");
        out.mouth = QStringLiteral("kibar");
        out.glasses = QStringLiteral("dede");
        // Without a tattoo the spot does not matter, so `tattooSpot` is left alone and keeps the
        // place chosen earlier.
        out.tattoo = QStringLiteral("yok");
        out.hat = QStringLiteral("fotr");
        out.necklace = QStringLiteral("inci");
    } else if (preset == QLatin1String("rapci")) {
        out.hair = QStringLiteral("orgu");
        out.mouth = QStringLiteral("altin");
        out.glasses = QStringLiteral("kalkan");
        out.tattoo = QStringLiteral("gozyasi");
        // The motif and its place are set together: a look with a tattoo on "karin" moves it to
        // "yanak" here.
        out.tattooSpot = QStringLiteral("yanak");
        out.hat = QStringLiteral("kep");
        out.necklace = QStringLiteral("zincir");
    }
    return out;
}

// The ids for `tattooSpot`. apply also writes two of them, "kol" and "yanak".
QList<LookOption> tattooSpots()
{
    return {opt("karin", L("Karın", "Belly")), opt("gogus", L("Göğüs", "Chest")), opt("kol", L("Kol", "Arm")),
            opt("yanak", L("Yanak", "Cheek"))};
}

} // namespace LookCatalog
