/*
 * Checks the detectors behind the privacy shield one by one: sensitive file names, the folding of
 * letters, the finders for card, IBAN, identity and passport data, and the reading of text from
 * pictures. Most are static `Privacy` functions fed from small tables, so they need no set-up and
 * can run in any order. `sensitiveText` combines the finders and words its answer in the language
 * from the settings, so its test sets that language first. `redact` works on the same findings but
 * replaces them in the text. One folding test compares with the external `uconv` program and is
 * skipped where that cannot start.
 */
#include "QtPrinting.h"

#include "base/Lang.h"
#include "platform/Defaults.h"
#include "platform/ProcessRunner.h"
#include "privacy/Privacy.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* name;
    bool sensitive;
};

} // namespace

// A word has to begin with a listed one and may run on only a little: "kartlar" adds three letters
// to "kart" and counts, "kartlarim" adds five and does not. A listed word in the middle, as in
// "embankment" or "adnie", does not count. Some entries need two words together: "drivers" alone
// is harmless, with "license" after it it is not.
TEST(PrivacyNames, Table)
{
    const NameCase cases[] = {
        {"Banka_Ekstresi_Mart.pdf", true},
        {"BANKACILIK.txt", false},       // 5 more than "banka", 6 more than "bank"
        {"Şifrelerim.txt", true},        // "sifreler" + 2
        {"NÜFUS cüzdanı.jpg", true},
        {"İban.txt", true},
        {"my-drivers_license.png", true},
        {"drivers.png", false},
        {"2FA backup.txt", true},
        {"x2fa.txt", false},
        {"embankment.pdf", false},
        {"bankasi.pdf", true},
        {"kartlar.png", true},
        {"passport2024.jpg", true},
        {"kartlarim.png", false},
        {"bankacilikkursu.txt", false},
        {"Tax-Return 2023.pdf", true},
        {"adnie.txt", false},
        {"ＰＡＳＳＰＯＲＴ.jpg", true},  // full-width letters fold to plain ones
        {"DNI escaneado.jpg", true},
        {"Kartpostal.jpg", false},
        {"sunum.key", false},
        {"kart.tar.gz", true},           // only the last extension goes
        {".iban", true},                 // a leading dot starts no extension
        {"/home/a/Banka/x.txt", true},   // folders of a path count as words too
        {"", false},
        {"🙂🙂🙂", false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(Privacy::sensitiveName(QString::fromUtf8(c.name)), c.sensitive) << c.name;
}

TEST(PrivacyFold, TurkishLettersMarksWidthsAndSymbols)
{
    // Both Turkish i's, dotted capital and dotless small, end as a plain "i", which ordinary
    // lower-casing would not give.
    EXPECT_EQ(Privacy::fold(QString::fromUtf8("İSTANBUL ılık")), "istanbul ilik");
    EXPECT_EQ(Privacy::fold(QString::fromUtf8("Şöför Ñandú")), "sofor nandu");
    EXPECT_EQ(Privacy::fold(QString::fromUtf8("ＡＢＣ１２")), "abc12");
    // Every non-letter, non-number character becomes exactly one blank.
    EXPECT_EQ(Privacy::fold(QString::fromUtf8("a-b_c.d/€x")), "a b c d  x");
    // The accent here is a character of its own and no letter, yet it vanishes instead of leaving
    // a blank, so composed and decomposed spellings fold alike.
    EXPECT_EQ(Privacy::fold(QString::fromUtf8("e\u0301")), "e"); // decomposed accent
}

// The folding agrees with ICU's own transliterator on the letters it
// touches (the command-line tool nobody here wrote).
TEST(PrivacyFold, AgreesWithUconv)
{
    // The sample leaves out the dotless ı, which `uconv` would keep and `fold` turns into "i", and
    // punctuation, which `fold` turns into blanks. Ø has no decomposition, so both sides must give
    // "ø" and not "o".
    const QString sample = QString::fromUtf8("ÇĞÖŞÜ çğöşü Âlâ Ñ ñ Ø ÅÉÈÊËÍÌÎÏÓÒÔÚÙÛ Ｗｉｄｅ");
    ProcessRunner::Options options;
    options.program = "uconv";
    options.arguments = {"-x", "::NFKD; ::[:Mn:] Remove; ::NFC; ::Lower;"};
    options.stdinBytes = sample.toUtf8();
    options.timeoutMs = 10000;
    const ProcessRunner::Result result = ProcessRunner::run(options);
    // Only a program that could not start skips the test; one that starts and then fails is a
    // failure at the next check.
    if (!result.started)
        GTEST_SKIP() << "uconv is not installed";
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(Privacy::fold(sample), QString::fromUtf8(result.stdoutBytes).trimmed());
}

TEST(PrivacyNumbers, Luhn)
{
    // From the right, every second digit is doubled: the 4 gives 8, seven ones give 14, and the
    // eight digits left alone give 8. The sum is 30, a multiple of ten. With a final 2 it is 31
    // and fails.
    EXPECT_TRUE(Privacy::luhn("4111111111111111"));
    EXPECT_FALSE(Privacy::luhn("4111111111111112"));
    EXPECT_TRUE(Privacy::luhn("79927398713"));
    EXPECT_FALSE(Privacy::luhn("7992739871x"));
    // No digits sum to 0, which passes, so a caller has to check the length itself.
    EXPECT_TRUE(Privacy::luhn(""));
}

TEST(PrivacyNumbers, CardNumbers)
{
    const struct {
        const char* text;
        // Matches in the order of the text and spelled as there, with their blanks.
        QStringList found;
    } cases[] = {
        {"4111 1111 1111 1111", {"4111 1111 1111 1111"}},
        {"4111-1111-1111-1112", {}},                         // Luhn fails
        {"kart: 4111111111111111.", {"4111111111111111"}},
        {"7111111111111114", {}},                            // passes Luhn, wrong first digit
        {"4444444444444448", {"4444444444444448"}},
        {"4444444444444444", {}},                            // one digit only... and Luhn anyway
        {"411111111111", {}},                                // twelve digits: too short
        {"41111111111111111111", {}},                        // twenty digits, unbroken: no match at all
        // Twenty digits in groups of four still give a sixteen-digit match ending at a blank.
        {"4111 1111 1111 1111 0000", {"4111 1111 1111 1111"}},
        // Whatever the grouping: as recognised from pictures.
        {"4111 111111111111", {"4111 111111111111"}},
        {"4111  1111  1111  1111", {}},                       // two blanks end a number
        {"41 11 11 11 11 11 11 11", {"41 11 11 11 11 11 11 11"}},
        {"5500 0000 0000 0004 ve 3782 822463 10005", {"5500 0000 0000 0004", "3782 822463 10005"}},
        {"Telefon 0532 123 45 67", {}},
        // A number right before the card is not swallowed with it.
        {"12.03.2026 4111 1111 1111 1111 99,00", {"4111 1111 1111 1111"}},
        {"Tutar 250 4111 1111 1111 1111", {"4111 1111 1111 1111"}},
        {"12 15 4111 1111 1111 1111", {"4111 1111 1111 1111"}},
    };
    // In the last rows, digits before the card must not spoil it. Taken together, "250" and the
    // card make nineteen digits with a Luhn sum of 33, which fails; the finder has to try a later
    // start to reach the card, whose sum is 30.
    for (const auto& c : cases)
        EXPECT_EQ(Privacy::cardNumbers(QString::fromUtf8(c.text)), c.found) << c.text;
}

TEST(PrivacyNumbers, Ibans)
{
    // The result is in capitals but keeps the grouping of the text.
    EXPECT_EQ(Privacy::ibans("tr33 0006 1005 1978 6457 8413 26"), QStringList{"TR33 0006 1005 1978 6457 8413 26"});
    EXPECT_EQ(Privacy::ibans("TR330006100519786457841326"), QStringList{"TR330006100519786457841326"});
    EXPECT_EQ(Privacy::ibans("GB82 WEST 1234 5698 7654 32"), QStringList{"GB82 WEST 1234 5698 7654 32"});
    // For the check, the country and check digits move to the end and letters become numbers,
    // leaving a remainder of 1 modulo 97. Raising the last account digit by one adds 1,000,000,
    // which is 27 modulo 97, so the remainder becomes 28.
    EXPECT_TRUE(Privacy::ibans("TR33 0006 1005 1978 6457 8413 27").isEmpty()); // check digits fail
    EXPECT_TRUE(Privacy::ibans("GB82 WEST 1234").isEmpty());                     // too short
    EXPECT_TRUE(Privacy::ibans("XTR330006100519786457841326").isEmpty());        // no word edge
    // A word right after the number does not hide it.
    EXPECT_EQ(Privacy::ibans("IBAN: TR33 0006 1005 1978 6457 8413 26 adina"),
              QStringList{"TR33 0006 1005 1978 6457 8413 26"});
    // Letters are legal inside an IBAN, so "ve" and "ok" could be taken for a further group. The
    // finder has to stop before them and still find the second number.
    EXPECT_EQ(Privacy::ibans("GB82 WEST 1234 5698 7654 32 ve TR33 0006 1005 1978 6457 8413 26 ok"),
              (QStringList{"GB82 WEST 1234 5698 7654 32", "TR33 0006 1005 1978 6457 8413 26"}));
}

TEST(PrivacyNumbers, IdentityNumbers)
{
    // The odd places of the first nine digits sum to 2 and the even ones to 0, so the tenth is 2 ×
    // 7 − 0 = 14, hence 4. The first ten digits sum to 6, which is the eleventh.
    EXPECT_EQ(Privacy::turkishIDs("TCKN 10000000146"), QStringList{"10000000146"});
    EXPECT_TRUE(Privacy::turkishIDs("TCKN 10000000147").isEmpty()); // wrong eleventh digit
    EXPECT_TRUE(Privacy::turkishIDs("TCKN 10000000136").isEmpty()); // wrong tenth digit
    EXPECT_TRUE(Privacy::turkishIDs("910000000146").isEmpty());     // glued to another digit
    EXPECT_TRUE(Privacy::turkishIDs("01000000014").isEmpty());      // starts with 0
    // Eleven digits alone are not enough: this number would need 5 in tenth place and has 0.
    EXPECT_TRUE(Privacy::turkishIDs("Sipariş no 12345678901").isEmpty());

    // The letter follows from the number modulo 23: 12345678 leaves 14, which stands for Z. The
    // result comes back in capitals.
    EXPECT_EQ(Privacy::spanishIDs("dni 12345678z"), QStringList{"12345678Z"});
    EXPECT_TRUE(Privacy::spanishIDs("12345678A").isEmpty());
    EXPECT_TRUE(Privacy::spanishIDs("X12345678Z").isEmpty());
}

TEST(PrivacyNumbers, PassportLines)
{
    EXPECT_TRUE(Privacy::passportLines("P<TURYILMAZ<<AYSE<<<<<<<<<<<<<<<<<<<<<<<<<<<"));
    EXPECT_TRUE(Privacy::passportLines("p<tur yilmaz << ayse <<<<<<<<<<<<<<<<<<<<<<<<<<<")); // blanks removed
    EXPECT_TRUE(Privacy::passportLines("xx\nPOTURAB<<C<<<<<<<<<<<<\nyy"));
    // Eleven characters follow the country, enough in length, so the single filler is what fails
    // here.
    EXPECT_FALSE(Privacy::passportLines("P<TURYILMAZ<AYSE"));     // no double filler
    EXPECT_FALSE(Privacy::passportLines("P<TU1YILMAZ<<AYSE<<<<<<<<<<<"));
    EXPECT_FALSE(Privacy::passportLines("P<TURABC<<"));           // fewer than ten after the country
    EXPECT_FALSE(Privacy::passportLines("PASSPORT NUMBER"));
    // A long run without a match is judged quickly (no backtracking).
    const QString run = QString(1'000'000, QChar('P'));
    EXPECT_FALSE(Privacy::passportLines(run));
    // The same million letters match once a double filler ends them, so a long name part is not
    // cut off, and the refusal above was due to the missing filler alone.
    EXPECT_TRUE(Privacy::passportLines(run + "<<"));
}

// The kind decides, not the place in the text: a card wins over an IBAN on either side of it, and
// both an IBAN and a passport line win over an identity number. An IBAN and a passport line are
// not set against each other here.
TEST_F(HomeTest, SensitiveTextNamesTheFirstKindInPriorityOrder)
{
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
    const QString card = "4111 1111 1111 1111";
    const QString iban = "TR33 0006 1005 1978 6457 8413 26";
    const QString passport = "P<TURYILMAZ<<AYSE<<<<<<<<<<<<<<<<<<<<<<<<<<<";
    const QString tc = "10000000146";
    EXPECT_EQ(Privacy::sensitiveText(card + " " + iban), "a card number");
    EXPECT_EQ(Privacy::sensitiveText(iban + " " + card), "a card number");
    EXPECT_EQ(Privacy::sensitiveText("IBAN " + iban + " kart " + card), "a card number");
    EXPECT_EQ(Privacy::sensitiveText(tc + " " + iban), "IBAN");
    EXPECT_EQ(Privacy::sensitiveText(tc + "\n" + passport), "passport details");
    EXPECT_EQ(Privacy::sensitiveText("DNI 12345678Z"), "an ID number");
    EXPECT_EQ(Privacy::sensitiveText("Toplam 1.234,56 TL"), std::nullopt);

    // The new language takes effect on the next call within the same process. "IBAN" reads the
    // same in both.
    raw(Defaults::standard()).set(Lang::key, QStringLiteral("tr"));
    EXPECT_EQ(Privacy::sensitiveText(card), QString::fromUtf8("kart numarası"));
    EXPECT_EQ(Privacy::sensitiveText(iban), "IBAN");
    EXPECT_EQ(Privacy::sensitiveText(passport), "pasaport bilgisi");
    EXPECT_EQ(Privacy::sensitiveText(tc), QString::fromUtf8("kimlik numarası"));
}

TEST(PrivacyRedact, MasksEveryFindingButPassports)
{
    EXPECT_EQ(Privacy::redact("IBAN: tr33 0006 1005 1978 6457 8413 26 tamam"), "IBAN: [gizli] tamam");
    // Only the number is replaced; labels, commas and the text around it stay.
    EXPECT_EQ(Privacy::redact("kart 4111 1111 1111 1111, TC 10000000146, dni 12345678z"),
              "kart [gizli], TC [gizli], dni [gizli]");
    const QString passport = "P<TURYILMAZ<<AYSE<<<<<<<<<<<<<<<<<<<<<<<<<<<";
    // Passport lines come back unchanged, so a redacted text can still be sensitive to
    // `sensitiveText`.
    EXPECT_EQ(Privacy::redact(passport), passport);
    EXPECT_EQ(Privacy::redact("nothing here 12:00"), "nothing here 12:00");
    EXPECT_EQ(Privacy::redact(QString()), QString());
}

TEST(PrivacyRecognition, BlankPictureGivesNoText)
{
    QImage blank(400, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(Privacy::recognizeText(blank), QString());
    EXPECT_EQ(Privacy::recognizeText(QImage()), QString());
    // A blank picture was read and held nothing, which gives no reason; that differs from content
    // that could not be checked, which does give one.
    EXPECT_EQ(Privacy::imageReason(blank), std::nullopt);
}

TEST(PrivacyRecognition, GreyColouredAndSeeThroughPicturesAreRead)
{
    // Grey pictures go to the engine as grey, others as colour; a clear
    // background reads as white paper.
    struct Case {
        const char* name;
        QImage::Format format;
        QColor paper, ink;
    };
    for (const Case& c : {Case{"grey in colour bytes", QImage::Format_RGB32, Qt::white, Qt::black},
                          Case{"grey bytes", QImage::Format_Grayscale8, Qt::white, Qt::black},
                          Case{"colour", QImage::Format_RGB32, QColor(255, 245, 200), QColor(20, 40, 160)},
                          Case{"see-through", QImage::Format_ARGB32, Qt::transparent, Qt::black}}) {
        SCOPED_TRACE(c.name);
        QImage picture(900, 160, QImage::Format_ARGB32);
        // Transparent is black with zero alpha. With black ink, an engine that merely dropped the
        // alpha would see black on black, so this case passes only if the background is laid on
        // white.
        picture.fill(c.paper);
        QPainter painter(&picture);
        QFont font(QStringLiteral("DejaVu Sans"));
        // A size in pixels keeps the letters equally large whatever the screen's resolution.
        font.setPixelSize(56);
        painter.setFont(font);
        painter.setPen(c.ink);
        painter.drawText(QPointF(30, 105), QStringLiteral("Munchery 2048"));
        painter.end();
        const QString text = Privacy::recognizeText(picture.convertToFormat(c.format));
        EXPECT_TRUE(text.contains(QLatin1String("2048")) && text.toLower().contains(QLatin1String("munchery")))
            << text.toStdString();
    }
}
