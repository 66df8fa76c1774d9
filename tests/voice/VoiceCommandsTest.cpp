/*
 * Checks in Turkish and English, on text alone, that a sentence maps to the right command or to
 * none. Most tests go through VoiceCommands::parse, whose result is an optional: empty stands for
 * "no command", so refusals are compared in the same way as hits. Small helpers build the expected
 * optionals and print the actual ones on failure. Further tests cover command equality, screenshot
 * detection and the choice of files for a target, and the last two run the lists in VoiceChecks
 * and pin their exact names and order. The tests share no state and can run in any order.
 */
#include "voice/VoiceChecks.h"
#include "voice/VoiceCommands.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Kind = VoiceCommand::Kind;
using Heard = std::optional<VoiceCommand>;

// Wraps a kind in the optional that parse returns, so that a table row or an EXPECT_EQ can compare
// the two directly.
Heard is(Kind kind)
{
    return VoiceCommand(kind);
}

Heard converts(const char* key)
{
    return VoiceCommand::convertTo(key);
}

// Readable form for failure messages: an empty result prints as "nothing", since printed() may
// only be called on a command that is there.
std::string show(const Heard& heard)
{
    return heard ? heard->printed().toStdString() : "nothing";
}

} // namespace

// The grammar's own edge cases: padding makes word boundaries, the order of
// the tests decides between phrases, and two length gates.
TEST(VoiceCommands, ParsesSentencesInTheGrammarsOrder)
{
    // The expected column is an optional, so a row with std::nullopt demands that the sentence is
    // refused rather than leaving it unchecked.
    const struct {
        const char* sentence;
        Heard expected;
    } cases[] = {
        // The wake words alone leave nothing.
        {"hey Nomlet", std::nullopt},
        {"Nomlet", std::nullopt},
        {"", std::nullopt},
        // Stop words need a space on both sides and a short sentence:
        // 29 characters with the padding stop, 30 do not.
        {"sus", is(Kind::stopTalking)},
        {"dur", is(Kind::stopTalking)},
        {"Sus.", std::nullopt},
        {"bir dakika dur lutfen simdi", is(Kind::stopTalking)},
        {"bir dakika dur, lutfen simdi", std::nullopt},
        {"lütfen biraz dur da beni bir dinle", std::nullopt},
        // Formats, with a verb or in a short sentence (17 characters padded).
        {"PDF yap", converts("pdf")},
        {"bunu jpeg'e çevir", converts("jpg")},
        {"save as png", converts("png")},
        {"mov", converts("mov")},
        {"remove", std::nullopt},
        {"png olsun hemen", converts("png")},
        {"png olsun lutfen", std::nullopt},
        {"gif\u2019e çevir", converts("gif")},
        {"Masaüstünü topla", is(Kind::tidy)},
        {"İndirilenleri temizle", is(Kind::sweepDownloads)},
        {"karnını aç", is(Kind::openBelly)},
        {"ne yedin", is(Kind::openBelly)},
        {"tükür", is(Kind::spitLast)},
        {"hepsini tükür", is(Kind::spitAll)},
        // Earlier tests shadow later ones.
        {"make one pdf", is(Kind::merge)},
        {"tidy my downloads", is(Kind::sweepDownloads)},
        {"düzeni kaydet", is(Kind::saveLayout)},
        // A wake word is cut wherever it stands, also inside a longer word,
        // and the cut leaves a word boundary behind.
        {"nomletmov", converts("mov")},
        {"NOMLETCİM SUS", is(Kind::stopTalking)},
        {"haftalık karnemi göster", is(Kind::weeklyCard)},
        {"arka planı sil", is(Kind::cutout)},
        {"what can you do", is(Kind::help)},
    };
    for (const auto& c : cases) {
        const Heard heard = VoiceCommands::parse(QString::fromUtf8(c.sentence));
        // Two empty optionals are equal and an empty one never equals a command, so this one
        // comparison covers hits, wrong commands and refusals.
        EXPECT_EQ(heard, c.expected) << c.sentence << ": " << show(heard);
    }
}

TEST(VoiceCommands, CommandsAreEqualByCaseAndConvertAlsoByKey)
{
    EXPECT_EQ(VoiceCommand(Kind::tidy), VoiceCommand(Kind::tidy));
    EXPECT_NE(VoiceCommand(Kind::tidy), VoiceCommand(Kind::spitAll));
    EXPECT_EQ(VoiceCommand::convertTo("jpg"), VoiceCommand::convertTo("jpg"));
    // Both sides are conversions, so only the key can tell them apart.
    EXPECT_NE(VoiceCommand::convertTo("jpg"), VoiceCommand::convertTo("png"));
    EXPECT_EQ(VoiceCommand::convertTo("jpg").printed(), "convert(\"jpg\")");
    EXPECT_EQ(VoiceCommand(Kind::weeklyCard).printed(), "weeklyCard");
    // An empty second argument must give false, not count as a match by default.
    EXPECT_FALSE(VoiceCommands::has("anything", {}));
}

// The two checks differ in strictness: a sentence may mention screenshots anywhere, while "my
// screenshot.png" is refused although it contains the word that "Screenshot from ..." is accepted
// for.
TEST(VoiceCommands, ScreenshotsBySentenceAndByName)
{
    EXPECT_TRUE(VoiceCommands::mentionsScreenshots(QString::fromUtf8("ekran görüntülerini PDF yap")));
    // Covers the short form in capitals with a Turkish suffix after a curly apostrophe.
    EXPECT_TRUE(VoiceCommands::mentionsScreenshots(QString::fromUtf8("SS\u2019leri birleştir")));
    EXPECT_TRUE(VoiceCommands::mentionsScreenshots("merge my Screenshots"));
    EXPECT_FALSE(VoiceCommands::mentionsScreenshots("make a PDF"));

    const std::pair<const char*, bool> names[] = {
        {"Ekran Resmi 2026-10-14 11.05.png", true},
        {"Ekran görüntüsü 2026-10-14 11-05-00.png", true},
        {"Screenshot from 2026-10-14 11-05-00.png", true},
        {"Screenshot_20261014_110500.png", true},
        {"Capture d\u2019écran 2026-10-14.png", true},
        {"my screenshot.png", false},
        {"tatil.png", false},
    };
    for (const auto& [name, expected] : names)
        EXPECT_EQ(VoiceCommands::isScreenshotName(QString::fromUtf8(name)), expected) << name;
}

// Only the files that offer the target stay, in their order; a file is no
// target of its own format.
TEST(VoiceCommands, SupportedKeepsTheFilesThatOfferTheTarget)
{
    const QStringList files = {"/x/a.png", "/x/clip.mp4", "/x/b.jpg", "/x/notes.txt", "/x/c.pdf"};
    // b.jpg drops out as it already has the target format, the clip and the text file because they
    // don't offer it. The parentheses keep the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(VoiceCommands::supported(files, "jpg"), (QStringList{"/x/a.png", "/x/c.pdf"}));
    // "small" is no format, so b.jpg stays this time and only the text file is dropped.
    EXPECT_EQ(VoiceCommands::supported(files, "small"), (QStringList{"/x/a.png", "/x/clip.mp4", "/x/b.jpg", "/x/c.pdf"}));
    EXPECT_EQ(VoiceCommands::supported(files, "heic"), (QStringList{"/x/a.png", "/x/b.jpg"}));
    EXPECT_TRUE(VoiceCommands::supported(files, "merge").isEmpty());
    EXPECT_TRUE(VoiceCommands::supported({}, "pdf").isEmpty());
}

// The self test's spoken phrases: each line names what was heard.
TEST(VoiceChecks, SpokenPhrasesAllPassAndNameWhatWasHeard)
{
    // Each name carries the sentence and, after the arrow, its outcome; the last two end in
    // "sohbet" where the others have a command.
    const QStringList expected = {
        "Ses komutu: \"Nomlet masaüstünü topla\" → tidy",
        "Ses komutu: \"ekran görüntülerini tek PDF yap\" → merge",
        "Ses komutu: \"bunu JPG'ye çevir\" → convert(\"jpg\")",
        "Ses komutu: \"PNG yap\" → convert(\"png\")",
        "Ses komutu: \"videoyu küçült\" → shrink",
        "Ses komutu: \"yazıyı kopyala\" → copyText",
        "Ses komutu: \"hepsini geri ver\" → spitAll",
        "Ses komutu: \"geri ver\" → spitLast",
        "Ses komutu: \"ne yedin\" → openBelly",
        "Ses komutu: \"neler yapabilirsin\" → help",
        "Ses komutu: \"sus\" → stopTalking",
        "Ses komutu: \"make this a PDF\" → convert(\"pdf\")",
        "Ses komutu: \"clean up my desktop\" → tidy",
        "Ses komutu: \"bugün hava nasıl\" → sohbet",
        "Ses komutu: \"bana bir fıkra anlat\" → sohbet",
    };
    QStringList names;
    for (const VoiceChecks::Line& line : VoiceChecks::spoken()) {
        EXPECT_TRUE(line.passed) << line.name.toStdString();
        names << line.name;
    }
    // Comparing the whole list catches a missing, added or moved line. The loop alone would pass
    // on an empty list.
    EXPECT_EQ(names, expected);
}

TEST(VoiceChecks, DeskToolPhrasesAllPass)
{
    // These names hold the sentence without its outcome, so matching them doesn't show which
    // command was found; the direct parse calls at the end do that for three of the six.
    const QStringList expected = {
        "Ses komutu (araç): \"sunum modu\"",       "Ses komutu (araç): \"indirilenleri temizle\"",
        "Ses komutu (araç): \"düzeni kaydet\"",    "Ses komutu (araç): \"düzeni geri getir\"",
        "Ses komutu (araç): \"odaklanmam lazım\"", "Ses komutu (araç): \"hide my desktop\"",
    };
    QStringList names;
    for (const VoiceChecks::Line& line : VoiceChecks::deskTools()) {
        EXPECT_TRUE(line.passed) << line.name.toStdString();
        names << line.name;
    }
    EXPECT_EQ(names, expected);
    // What the desk-tool lines expect, seen directly.
    EXPECT_EQ(VoiceCommands::parse(QString::fromUtf8("düzeni geri getir")), is(Kind::restoreLayout));
    EXPECT_EQ(VoiceCommands::parse(QString::fromUtf8("odaklanmam lazım")), is(Kind::focus));
    EXPECT_EQ(VoiceCommands::parse("hide my desktop"), is(Kind::present));
}
