/*
 * Checks how a text, the interface language and the monster's name are worked out from settings,
 * locale variables and translation tables. A test stores a language code, writes a JSON table
 * where it needs one, and then asks L() for a text; L() takes the language from the settings and
 * goes to the shared Translations object for languages other than Turkish and English. That object
 * and the process environment outlive a test, so the fixture swaps both before each test and puts
 * them back after. The last test runs the missing-translations script on a small project written
 * into the test home.
 */
#include "base/Lang.h"
#include "base/Monster.h"
#include "platform/Defaults.h"

#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QProcess>

namespace {

// Cleared before each LangTest, so that the locale of the machine running the tests cannot decide
// a result.
const char* const kLocaleVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Each test gets its own settings, locale environment and table folder.
class LangTest : public HomeTest {
protected:
    void SetUp() override
    {
        for (const char* var : kLocaleVars) {
            // qgetenv returns a null array for a variable that is not set and an empty one for a
            // variable set to nothing; TearDown tells the two apart by isNull().
            m_savedEnv.insert(var, qgetenv(var));
            qunsetenv(var);
        }
        m_tables = home.home() + "/tables";
        QDir().mkpath(m_tables);
        // The folder starts empty, so no table is found until a test writes one.
        Translations::shared().setFolder(m_tables);
    }

    void TearDown() override
    {
        // An empty path brings back the shipped tables, which keeps later tests in this process
        // away from the test home's folder.
        Translations::shared().setFolder({});
        for (auto it = m_savedEnv.begin(); it != m_savedEnv.end(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
    }

    static void setLang(const QString& code) { raw(Defaults::standard()).set(Lang::key, code); }

    void writeTable(const QString& code, const QByteArray& json)
    {
        home.write("tables/" + code + ".json", json);
        // Without this a second table for the same language would go unread, since a table is
        // looked for once while the language stays.
        Translations::shared().setFolder(m_tables); // forget what was loaded
    }

    QString m_tables;
    QMap<QByteArray, QByteArray> m_savedEnv;
};

TEST_F(LangTest, TurkishAndEnglishComeFromTheLiteralsOthersFromTheTable)
{
    writeTable("de", R"({"Close": "Schließen", "Open": "Öffnen"})");
    // Counted after writeTable, so that only lookups made by the L() calls below can change it.
    const int attempts = Translations::shared().loadAttempts();

    setLang("en");
    EXPECT_EQ(L("Kapat", "Close"), "Close");
    EXPECT_EQ(L(QStringList{"Kapat", "Aç"}, QStringList{"Close", "Open"}), (QStringList{"Close", "Open"}));
    setLang("tr");
    EXPECT_EQ(L("Kapat", "Close"), "Kapat");
    EXPECT_EQ(L(QStringList{"Kapat", "Aç"}, QStringList{"Close", "Open"}), (QStringList{"Kapat", "Aç"}));
    EXPECT_EQ(Translations::shared().loadAttempts(), attempts) << "tr and en never read a table";

    setLang("de");
    EXPECT_EQ(L("Kapat", "Close"), "Schließen");
    // A list is translated entry by entry: "Unknown" is not in the table and stays English, while
    // its neighbours are translated.
    EXPECT_EQ(L(QStringList{"Kapat", "Aç", "X"}, QStringList{"Close", "Open", "Unknown"}),
              (QStringList{"Schließen", "Öffnen", "Unknown"}));
}

TEST_F(LangTest, PatternEntriesCarryCapturedValuesIntoTheTranslation)
{
    // The doubled backslash is JSON's escape, so the key reads \(n) files left. Such a key is
    // matched against the finished English text: "Move a.txt to Desk" captures a.txt and Desk, and
    // the value puts them in its own order.
    writeTable("de", R"json({
        "\\(n) files left": "\\(n) Dateien übrig (\\(n))",
        "Move \\(a) to \\(b)": "\\(b) ← \\(a)",
        "Saved \\(name) in \\(folder)": "Gespeichert in \\(folder)",
        "\\(count(of: max(a, b))) items": "\\(count(of: max(a, b))) Elemente",
        "Line\\(x)": "Zeile\\(x)"
    })json");
    setLang("de");

    EXPECT_EQ(L("", "7 files left"), "7 Dateien übrig (7)") << "one slot used twice in the value";
    EXPECT_EQ(L("", "Move a.txt to Desk"), "Desk ← a.txt");
    EXPECT_EQ(L("", "Saved x.pdf in Docs"), "Gespeichert in Docs") << "a slot missing from the value is dropped";
    EXPECT_EQ(L("", "5 items"), "5 Elemente") << "a call inside the slot is one slot";
    // The slot captures "1\nLine 2" as one value, so only the first "Line" is translated.
    EXPECT_EQ(L("", "Line 1\nLine 2"), "Zeile 1\nLine 2") << "slots capture across line breaks";
    // A captured value that reads like a slot of the same entry stays as captured.
    EXPECT_EQ(L("", "Move \\(b) to Desk"), "Desk ← \\(b)");
    EXPECT_EQ(L("", "No entry for this"), "No entry for this");
}

TEST_F(LangTest, SlotExpressionSpansNestedCallsUpToTwoLevels)
{
    const struct {
        // Each text is paired with the slots expected in it, in order. Brackets count as a slot
        // only after a backslash, and the brackets of nested calls must stay inside it: \(f(g(h)))
        // is one slot, not one cut at the first closing bracket.
        const char* text;
        QStringList slotTexts;
    } cases[] = {
        {R"(Spit \(n) files)", {R"(\(n))"}},
        {R"(\(a) and \(b))", {R"(\(a))", R"(\(b))"}},
        {R"(\(count(of: x)) left)", {R"(\(count(of: x)))"}},
        {R"(\(f(g(h)))!)", {R"(\(f(g(h))))"}},
        {R"(path: \(path) (\(reason)))", {R"(\(path))", R"(\(reason))"}},
        {R"(no slot (here))", {}},
    };
    for (const auto& c : cases) {
        QStringList found;
        auto it = translationSlot().globalMatch(QString::fromUtf8(c.text));
        while (it.hasNext())
            found << it.next().captured();
        EXPECT_EQ(found, c.slotTexts) << c.text;
    }
    // Pins the pattern's length, so an edit that changes it fails here even if every case above
    // still matches.
    EXPECT_EQ(translationSlot().pattern().size(), 42);
}

TEST_F(LangTest, ThreeArgumentFormFillsSlotsInOrderOfFirstAppearance)
{
    writeTable("es", R"({"Spit \\(n) files": "Escupir \\(n) archivos"})");
    setLang("tr");
    EXPECT_EQ(L("\\(n) dosyayı tükür", "Spit \\(n) files", {"3"}), "3 dosyayı tükür");
    // The values follow the English text's slots, where \(a) comes first: x is \(a) and y is \(b),
    // although the Turkish text names \(b) first.
    EXPECT_EQ(L("\\(b) içinde \\(a), yine \\(a)", "\\(a) in \\(b), again \\(a)", {"x", "y"}), "y içinde x, yine x");
    setLang("en");
    EXPECT_EQ(L("", "\\(a) in \\(b), again \\(a)", {"x", "y"}), "x in y, again x");
    EXPECT_EQ(L("", "\\(a) and \\(b)", {"x"}), "x and \\(b)") << "a missing value leaves its slot";
    EXPECT_EQ(L("", "\\(a) and \\(b)", {"\\(b)", "z"}), "\\(b) and z") << "values are not filled again";
    setLang("es");
    // The table is keyed by the text with its slot, not by the filled-in "Spit 3 files".
    EXPECT_EQ(L("\\(n) dosyayı tükür", "Spit \\(n) files", {"3"}), "Escupir 3 archivos");
}

TEST_F(LangTest, MissingTableGivesEnglishAndIsLookedForOncePerLanguage)
{
    setLang("de");
    // Storing the language looks nothing up; the first L() call does. A lookup that finds no file
    // counts as an attempt too, and the second call adds none.
    const int before = Translations::shared().loadAttempts();
    EXPECT_EQ(L("Kapat", "Close"), "Close");
    EXPECT_EQ(L("Aç", "Open"), "Open");
    EXPECT_EQ(Translations::shared().loadAttempts(), before + 1);

    // Appearing later does not matter while the language stays …
    home.write("tables/de.json", R"({"Close": "Schließen"})");
    EXPECT_EQ(L("Kapat", "Close"), "Close");
    EXPECT_EQ(Translations::shared().loadAttempts(), before + 1);
    // … but a change of language and back looks again.
    setLang("fr");
    L("Kapat", "Close");
    setLang("de");
    EXPECT_EQ(L("Kapat", "Close"), "Schließen");
    // One attempt for the first German lookup, one for French and one for German again.
    EXPECT_EQ(Translations::shared().loadAttempts(), before + 3);
}

TEST_F(LangTest, BrokenTablesAreRejectedWholeAndEmptyValuesIgnored)
{
    // One value that is not a string, even a nested object, discards the whole table, good entries
    // included. An empty value discards only its own entry, so in the last row "Close" is still
    // translated.
    const struct {
        const char* json;
        const char* close; // what "Close" becomes
    } cases[] = {
        {R"({"Close": "Fermer", "Count": 3})", "Close"},
        {R"({"Close": "Fermer", "Nested": {"a": "b"}})", "Close"},
        {R"(["Close", "Fermer"])", "Close"},
        {R"({"Close": "Fermer",)", "Close"},
        {"", "Close"},
        {R"({"Close": ""})", "Close"},
        {R"({"Close": "Fermer", "Other": ""})", "Fermer"},
    };
    setLang("fr");
    for (const auto& c : cases) {
        // The language stays French through the loop, so each row relies on writeTable to drop the
        // table before it.
        writeTable("fr", c.json);
        EXPECT_EQ(L("Kapat", "Close"), QString::fromUtf8(c.close)) << c.json;
    }
}

TEST_F(LangTest, UnknownSettingFollowsThePreferredLanguages)
{
    // A stored code counts only in its exact form: "TR" is passed over and the locale decides.
    // Languages without a translation are skipped, so sv_SE:fr_FR gives French and a lone sv_SE
    // ends in English. LC_ALL hides LANG even when it is C, which gives English instead of the
    // German in LANG.
    const struct {
        const char* dil; // nullptr: not stored
        const char* language;
        const char* lcAll;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"TR", "pt_PT", nullptr, nullptr, "pt"},
        {"xx", "sv_SE:fr_FR", nullptr, nullptr, "fr"},
        {"xx", "sv_SE", nullptr, nullptr, "en"},
        {"auto", nullptr, nullptr, "de_AT.UTF-8@euro", "de"},
        {nullptr, "", nullptr, "zh_TW.UTF-8", "zh"},
        {"auto", "sv", nullptr, "ja_JP.UTF-8", "ja"},
        {"auto", nullptr, "C", "de_DE.UTF-8", "en"},
        {"auto", nullptr, "C.UTF-8", "de_DE.UTF-8", "en"},
        {"", "ko_KR", nullptr, nullptr, "ko"},
        {"es", "de_DE", nullptr, nullptr, "es"},
    };
    for (const auto& c : cases) {
        if (c.dil)
            setLang(c.dil);
        else
            raw(Defaults::standard()).remove(Lang::key);
        // A null value unsets the variable, so nothing from the row before remains. LC_MESSAGES
        // needs no entry because SetUp has cleared it.
        const auto put = [](const char* var, const char* value) {
            if (value)
                qputenv(var, value);
            else
                qunsetenv(var);
        };
        put("LANGUAGE", c.language);
        put("LC_ALL", c.lcAll);
        put("LANG", c.lang);
        EXPECT_EQ(Lang::current(), c.expected) << (c.dil ? c.dil : "(none)") << " " << (c.language ? c.language : "")
                                               << " " << (c.lang ? c.lang : "");
    }

    qputenv("LANGUAGE", "pt_PT.UTF-8@euro:C:POSIX:en_GB");
    qputenv("LC_MESSAGES", "it_IT.UTF-8");
    qunsetenv("LC_ALL");
    qputenv("LANG", "de_DE.UTF-8");
    // Encoding and modifier are cut off and C and POSIX are skipped. Of the locale variables only
    // the first one set is used, in the order LC_ALL, LC_MESSAGES, LANG, so the German in LANG
    // does not appear.
    EXPECT_EQ(Lang::preferredLanguages(), (QStringList{"pt-PT", "en-GB", "it-IT"}));
}

TEST_F(LangTest, DerivedValuesFollowTheCurrentLanguage)
{
    setLang("pt");
    EXPECT_EQ(Lang::code(), "pt");
    // True for Portuguese and false for Turkish: it must not be read as a test for the code "en".
    // The server code splits the same way.
    EXPECT_TRUE(Lang::isEnglish());
    EXPECT_EQ(Lang::serverCode(), "en");
    EXPECT_EQ(Lang::promptName(), "Portekizce");
    EXPECT_EQ(Lang::locale().name(), "pt_BR");
    EXPECT_EQ(Lang::speechID(), "pt-BR");
    setLang("tr");
    EXPECT_FALSE(Lang::isEnglish());
    EXPECT_EQ(Lang::serverCode(), "tr");
    EXPECT_EQ(Lang::speechID(), "tr-TR");
    EXPECT_EQ(Lang::all().size(), 12);
}

TEST_F(LangTest, ShippedTablesAnswerTheSelfTestProbes)
{
    // Undoes the folder set in SetUp: this test reads the shipped tables, so rewording these
    // entries there means changing the texts here.
    Translations::shared().setFolder({});
    const auto spit = [] { return L("\\(n) dosyayı tükür", "Spit \\(n) files", {"3"}); };
    setLang("es");
    EXPECT_EQ(L("Kapat", "Close"), "Cerrar");
    EXPECT_EQ(spit(), "Escupir 3 archivos");
    setLang("ja");
    EXPECT_EQ(L("Kapat", "Close"), "閉じる");
    setLang("tr");
    EXPECT_EQ(L("Kapat", "Close"), "Kapat");
    EXPECT_EQ(spit(), "3 dosyayı tükür");
}

TEST_F(LangTest, MonsterNameIsTrimmedOfSpacesAndTabsOnly)
{
    // No-break spaces are trimmed like plain ones, but line breaks stay. A name with nothing left
    // after trimming falls back to "Nomlet".
    const struct {
        const char* stored; // nullptr: not stored
        const char* expected;
    } cases[] = {
        {nullptr, "Nomlet"},
        {"", "Nomlet"},
        {"   \t ", "Nomlet"},
        {"  Bob  ", "Bob"},
        {"\tMister Fluff\t", "Mister Fluff"},
        {"\u00a0Zed\u00a0", "Zed"},
        {"\nBob\n", "\nBob\n"},
    };
    for (const auto& c : cases) {
        if (c.stored)
            raw(Defaults::standard()).set(Monster::nameKey, QString::fromUtf8(c.stored));
        else
            raw(Defaults::standard()).remove(Monster::nameKey);
        EXPECT_EQ(Monster::name(Defaults::standard()), QString::fromUtf8(c.expected)) << (c.stored ? c.stored : "(none)");
    }

    // A name goes into every bubble and request: a huge stored one is cut,
    // never inside a character, and what the cut leaves at the end is
    // trimmed too.
    const QString emoji = QStringLiteral("👾");
    // The limit is 40 UTF-16 units, and an emoji takes two. After 39 letters it would end at 41
    // and is left out whole; after 38 it just fits. Leading spaces do not use up the limit, and in
    // the last row the cut leaves "f" and 39 spaces, which are trimmed to "f".
    const struct {
        QString stored;
        QString expected;
    } long_[] = {
        {"  " + QString(4 << 20, 'a'), QString(40, 'a')},
        {QString(39, 'b') + emoji + "c", QString(39, 'b')},
        {QString(38, 'd') + emoji + "e", QString(38, 'd') + emoji},
        {"f" + QString(39, ' ') + "g", "f"},
    };
    for (const auto& c : long_) {
        raw(Defaults::standard()).set(Monster::nameKey, c.stored);
        EXPECT_EQ(Monster::name(Defaults::standard()), c.expected) << c.stored.left(50).toStdString();
    }
}

TEST(MonsterSuffix, FollowsTheNamesLastSoundsInEveryCase)
{
    using S = Monster::Suffix;
    // Must keep the order of the columns below, since the loop pairs order[i] with column i + 1.
    const S order[] = {S::genitive, S::accusative, S::dative, S::locative, S::ablative};
    // The name, then its endings in the order above.
    const QStringList cases[] = {
        {"Nomlet", "Nomlet'in", "Nomlet'i", "Nomlet'e", "Nomlet'te", "Nomlet'ten"},
        {"Pamuk", "Pamuk'un", "Pamuk'u", "Pamuk'a", "Pamuk'ta", "Pamuk'tan"},
        {"Ali", "Ali'nin", "Ali'yi", "Ali'ye", "Ali'de", "Ali'den"},
        {"Tarçın", "Tarçın'ın", "Tarçın'ı", "Tarçın'a", "Tarçın'da", "Tarçın'dan"},
        {"Gülü", "Gülü'nün", "Gülü'yü", "Gülü'ye", "Gülü'de", "Gülü'den"},
        {"Bob", "Bob'un", "Bob'u", "Bob'a", "Bob'da", "Bob'dan"},
        {"Mister Fluff", "Mister Fluff'un", "Mister Fluff'u", "Mister Fluff'a", "Mister Fluff'ta", "Mister Fluff'tan"},
    };
    for (const QStringList& c : cases)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Monster::withSuffix(c.at(0), order[i]), c.at(i + 1));
}

// The checker of the tables, run on a small project of its own.
TEST_F(LangTest, MissingTranslationsScriptFindsEveryCallSiteForm)
{
    const QString root = home.home() + "/project";
    // Everything in this raw string is input for the script, its comments included. It should join
    // adjacent literals, read escapes and accept literal lists, but pass over longer names ending
    // in L, member calls, comments and strings. The digit separators and the quote character come
    // before the "last" call, so a scanner thrown off by them would miss it.
    home.write("project/src/main/A.cpp", R"cpp(
        void f() {
            L("bir "
              "iki", "one "  // a comment between
                     "two");
            L("a", "Tab\there \"q\" \u00e9 \\(n)", {x});
            L(QStringList{"x"}, QStringList{"y"}); // not literal lists
            L({"x", "y"}, {"Ex", "Why"});
            URL("no", "url");
            isL("no", "isl");
            obj.L("no", "member");
            // L("no", "comment");
            /* L("no", "block"); */
            const char* s = "L(\"no\", \"string\")";
            auto r = R"x(L("no", "raw"))x";
            int n = 1'000'000; char c = '"';
            L("", "");
            L("son", "last");
        }
    )cpp");
    // Neither a file under src/tests nor one with a .txt ending may add a key.
    home.write("project/src/tests/B.cpp", R"(L("no", "tests folder");)");
    home.write("project/src/main/C.txt", R"(L("no", "not source");)");

    // Returns the script's exit code, which is 1 when a translation is missing and 0 when none is,
    // and hands its report back through out. It needs python3 on the path.
    const auto run = [&](QString* out) {
        QProcess p;
        p.start("python3", {QStringLiteral(NOMLET_SOURCE_DIR) + "/scripts/missing-translations", "--check", "--root", root});
        EXPECT_TRUE(p.waitForFinished(30000));
        *out = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    };
    const QStringList codes = {"es", "de", "fr", "pt", "it", "nl", "ru", "zh", "ja", "ko"};
    // "Ex" is translated and must not be reported; "last" has an empty value, which counts as
    // missing.
    for (const QString& code : codes)
        home.write("project/resources/ceviriler/" + code + ".json", R"({"Ex": "x", "last": ""})");

    QString out;
    EXPECT_EQ(run(&out), 1);
    // Takes the report's Spanish part, the text between the two file names, which relies on es
    // being listed right before de.
    const QString es = out.section("es.json", 1, 1).section("de.json", 0, 0);
    QStringList lines = es.split('\n', Qt::SkipEmptyParts);
    lines.removeFirst(); // the rest of the header line
    for (QString& line : lines)
        line = line.trimmed();
    EXPECT_EQ(lines, (QStringList{R"("one two")", R"s("Tab\there \"q\" é \\(n)")s", R"("Why")", R"("last")"})) << qPrintable(out);

    // The same keys with all five translated, so every table is complete and the check passes.
    const QByteArray full = R"json({"one two": "1", "Tab\there \"q\" é \\(n)": "2", "Ex": "3", "Why": "4", "last": "5"})json";
    for (const QString& code : codes)
        home.write("project/resources/ceviriler/" + code + ".json", full);
    EXPECT_EQ(run(&out), 0) << qPrintable(out);
}

} // namespace
