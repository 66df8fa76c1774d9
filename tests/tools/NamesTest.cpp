/*
 * Pins how a file name written by the model is reduced to a plain form and then compared with real
 * files. The first tests call the static ToolArgs helpers alone; the Matching tests go through
 * tools->files(), first pair by pair with matches, then with whole requests through resolve. The
 * second argument of resolve picks the place searched: true is the desktop, false the belly.
 * Results are compared as ordered lists, so a change of order fails as well as a wrong file.
 */
#include "DeskFixture.h"

#include "tools/ToolArgs.h"
#include "tools/ToolFiles.h"
#include "support/SettingsTestDoor.h"

#include <QJsonArray>

// How the model's file names meet the files: composed, lower-cased the
// locale-independent way, exact below ten characters, containment from ten.
TEST(Names, PlainForms)
{
    EXPECT_EQ(ToolArgs::plain("  Rapor.PDF \n"), QString("rapor.pdf"));
    // Space, tab, newline and space shrink to one space, so a name broken across lines still
    // compares equal.
    EXPECT_EQ(ToolArgs::plain("a \t\n b"), QString("a b"));
    // Decomposed ç and composed ç are the same name.
    EXPECT_EQ(ToolArgs::plain(QString::fromUtf8("c\xCC\xA7" "ay")), ToolArgs::plain(QString::fromUtf8("\xC3\xA7" "ay")));
    // Dotted capital İ keeps its dot; dotless ı stays dotless.
    EXPECT_EQ(ToolArgs::plain(QString::fromUtf8("İ")), QString::fromUtf8("i\xCC\x87"));
    EXPECT_NE(ToolArgs::plain("ı"), ToolArgs::plain("i"));
    // c, combining cedilla and a are three code points, yet the count is 2: the mark is counted
    // together with its letter.
    EXPECT_EQ(ToolArgs::characters(QString::fromUtf8("c\xCC\xA7" "a")), 2);
}

TEST(Names, ArgumentTypes)
{
    EXPECT_EQ(ToolArgs::names({{"names", QJsonArray{"a", "b"}}}), (QStringList{"a", "b"}));
    EXPECT_TRUE(ToolArgs::names({{"names", "a"}}).isEmpty());
    // One element that is no string spoils the whole list; "a" is not kept.
    EXPECT_TRUE(ToolArgs::names({{"names", QJsonArray{"a", 3}}}).isEmpty());
    EXPECT_TRUE(ToolArgs::names({}).isEmpty());
    EXPECT_TRUE(ToolArgs::fromDesktop({{"kaynak", "masaustu"}}));
    // Another word, a capital M, a number and a null value all count as not the desktop.
    for (const QJsonValue& source : {QJsonValue("karin"), QJsonValue("Masaustu"), QJsonValue(1), QJsonValue()})
        EXPECT_FALSE(ToolArgs::fromDesktop({{"kaynak", source}}));
}

TEST(Names, SkippedNoteInBothLanguages)
{
    TestHome home;
    // Zero gives an empty string and the other notes begin with a space, so the result can be
    // appended to an answer without a check.
    EXPECT_EQ(ToolArgs::skippedNote(0), QString());
    raw(Defaults::standard()).set("dil", "tr");
    EXPECT_EQ(ToolArgs::skippedNote(2), QString(" 2 gizli dosyaya dokunmadım (banka, kart, kimlik gibi görünüyor; "
                                                "Nomlet bunlara kendiliğinden dokunmaz)."));
    raw(Defaults::standard()).set("dil", "en");
    EXPECT_TRUE(ToolArgs::skippedNote(3).startsWith(" I didn't touch 3 private file(s)"));
}

class Matching : public DeskFixture {};

TEST_F(Matching, TableOfNamesAgainstFileNames)
{
    struct Case {
        QString name;
        QString file;
        bool match;
    };
    // The limit of ten counts the given name, not the file's: rapor.pdf has nine characters and is
    // still found inside the longer "eski rapor.pdf kopyası". The empty name matches nothing,
    // although it is contained in any text.
    const QList<Case> cases = {
        {"Rapor.PDF", "rapor.pdf", true},
        {"  rapor.pdf  ", "rapor.pdf", true},
        {"rapor", "rapor.pdf", false},                  // under ten: exact only
        {"rapor", "Rapor Final.pdf", false},
        {"fatura ocak", "Fatura Ocak 2025.pdf", true},  // eleven: the file contains it
        {"eski rapor.pdf kopyası", "rapor.pdf", true},  // the name contains the file
        {QString::fromUtf8("ic\xCC\xA7" "ecek.txt"), QString::fromUtf8("i\xC3\xA7" "ecek.txt"), true},
        {"ilk.txt", QString::fromUtf8("İlk.txt"), false},
        {QString::fromUtf8("İlk.txt"), QString::fromUtf8("İlk.txt"), true},
        {"", "rapor.pdf", false},
    };
    // The path is only composed; no such file is created here, so the verdict rests on the names.
    for (const Case& c : cases)
        EXPECT_EQ(tools->files().matches({c.name}, desk + '/' + c.file), c.match)
            << c.name.toStdString() << " / " << c.file.toStdString();
}

TEST_F(Matching, DesktopOrderEachOnceHiddenNeverAndEmptyEverywhere)
{
    file("eski.txt", 30);
    file("yeni.txt", 1);
    file(".gizli.txt", 0);
    file("saklanan.txt", 0);
    // File managers hide the names listed in a folder's .hidden file, one per line. It has to be
    // written and closed before the desktop is listed.
    QFile hidden(desk + "/.hidden");
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.write("saklanan.txt\n");
    hidden.close();

    const QStringList items = tools->files().desktopItems();
    EXPECT_EQ(items, (QStringList{desk + "/yeni.txt", desk + "/eski.txt"}));
    // Asked for in the opposite order, yeni.txt twice in different case, both hidden files by
    // their exact names: the answer is still the desktop's own list.
    EXPECT_EQ(tools->files().resolve({"eski.txt", "yeni.txt", "YENI.TXT", ".gizli.txt", "saklanan.txt"}, true), items);
    EXPECT_TRUE(tools->files().resolve({}, true).isEmpty());
    EXPECT_TRUE(tools->files().resolve({"yeni.txt"}, false).isEmpty()); // the belly is empty
}

TEST_F(Matching, APrivacyTokenResolvesOnlyThroughTheShield)
{
    const QString bank = file("banka hesap ekstresi.pdf");
    const QString token = privacy.token(bank);
    ASSERT_TRUE(Privacy::isToken(token));
    EXPECT_EQ(tools->files().resolve({token}, true), QStringList{bank});
    // A file that happens to be named like the token is not it.
    const QString lookalike = file(token);
    EXPECT_EQ(tools->files().resolve({token}, true), QStringList{bank});
    // Shaped like a token but never handed out in this test, so it leads to no file.
    EXPECT_TRUE(tools->files().resolve({"[gizli dosya 99]"}, true).isEmpty());
    // The lookalike has to be on disk, or the second resolve above would prove nothing.
    EXPECT_TRUE(QFileInfo::exists(lookalike));
}

TEST_F(Matching, BellyItemsByWhereTheyCameFromGivenWhereTheyAre)
{
    const QString a = file("not.txt");
    store->eat({a});
    store->settle(0);
    ASSERT_EQ(store->files().size(), 1);
    const QStringList found = tools->files().resolve({"NOT.txt"}, false);
    ASSERT_EQ(found.size(), 1);
    // The name asked for is the one the file had on the desktop, in other case; the path given
    // back is where the store keeps it now.
    EXPECT_EQ(found.first(), store->files().first().location());
    EXPECT_NE(found.first(), a);
}
