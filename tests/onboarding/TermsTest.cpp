/*
 * Checks the consent question and the reading of the stored user name. Tests put raw values into
 * the shared defaults, script the button positions the prompter gives back, and run the question
 * through ask(). The outcome is read from the stored version, the alerts and pages the fakes
 * collect, and the number of quit calls. When a test scripts several answers, they are used in
 * order, one for each alert.
 */
#include "onboarding/Terms.h"
#include "platform/Defaults.h"
#include "support/FakeOpener.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <gtest/gtest.h>

namespace {

class TermsTest : public HomeTest {
protected:
    void SetUp() override { raw(Defaults::standard()).set("dil", "en"); }
    // True means the terms stand accepted, false that the program is quitting. The callback counts
    // each quit and reports through quitEnds whether the program really ends; false there sends
    // the user back to the question.
    bool ask()
    {
        return Terms::askIfNeeded(
            Defaults::standard(), prompter, opener,
            [this] {
                ++quits;
                return quitEnds;
            },
            true);
    }
    FakePrompter prompter;
    FakeOpener opener;
    int quits = 0;
    bool quitEnds = true;
};

TEST_F(TermsTest, OnlyTheExactCurrentVersionCountsAsConsent)
{
    // The comparison is exact: an older version, a blank at either end, or a letter O in place of
    // the zero all ask again.
    const struct {
        std::optional<QString> stored;
        bool asks;
    } cases[] = {
        {std::nullopt, true}, {"2026-10", false}, {"2026-09", true},  {"2026-10 ", true},
        {" 2026-10", true},   {"", true},         {"2026-1O", true},
    };
    for (const auto& c : cases) {
        Defaults& d = Defaults::standard();
        if (c.stored)
            raw(d).set("sartlarKabul", *c.stored);
        else
            raw(d).remove("sartlarKabul");
        // The fixture lives through the whole loop, so alerts of the previous case would otherwise
        // be counted here.
        prompter.alerts.clear();
        EXPECT_TRUE(ask());
        EXPECT_EQ(prompter.alerts.size(), c.asks ? 1 : 0) << c.stored.value_or("(none)").toStdString();
        // Accepting stores exactly the current version over whatever was there.
        EXPECT_EQ(d.string("sartlarKabul"), QString("2026-10"));
    }
    // A value of another type is no consent either.
    raw(Defaults::standard()).set("sartlarKabul", 202610);
    EXPECT_FALSE(Terms::accepted(Defaults::standard()));
}

TEST_F(TermsTest, TheAlertHasItsTextsAndButtonsInOrder)
{
    const Prompter::Alert a = Terms::alert(true);
    EXPECT_EQ(a.message, "Welcome to Nomlet! Before we start");
    EXPECT_EQ(a.buttons, QStringList({"I accept", "Read Privacy and Terms", "Quit"}));
    const QStringList lines = a.informative.split('\n');
    // Stops the test before the indexes below could run past the end of a shorter list.
    ASSERT_EQ(lines.size(), 4);
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(QString::fromUtf8("• "))) << line.toStdString();
    EXPECT_FALSE(a.informative.endsWith('\n'));
    EXPECT_TRUE(lines[1].contains("AI service"));
    EXPECT_TRUE(lines[2].contains("\"Private files\""));

    // A build without the AI leaves its service out and keeps the rest.
    const QStringList without = Terms::alert(false).informative.split('\n');
    EXPECT_EQ(without, (QStringList{lines[0], lines[2], lines[3]}));
}

TEST_F(TermsTest, ReadingOpensBothPagesEachTimeAndAsksAgain)
{
    // Three times reading, then accepting: four alerts, and two pages for each reading make six.
    prompter.answers = {1, 1, 1, 0};
    EXPECT_TRUE(ask());
    ASSERT_EQ(prompter.alerts.size(), 4);
    ASSERT_EQ(opener.opened.size(), 6);
    // Pages come in pairs, privacy first and terms second, hence the step of two.
    for (int i = 0; i < 6; i += 2) {
        EXPECT_TRUE(opener.opened[i].toLocalFile().endsWith("/yasal/gizlilik.html"));
        EXPECT_TRUE(opener.opened[i + 1].toLocalFile().endsWith("/yasal/sartlar.html"));
    }
    // The pages ship with the program.
    for (const QUrl& page : Terms::pages())
        EXPECT_TRUE(QFile::exists(page.toLocalFile())) << page.toString().toStdString();
    EXPECT_EQ(Defaults::standard().string("sartlarKabul"), QString("2026-10"));
}

TEST_F(TermsTest, QuittingLeavesTheKeyUnsetAndAsksAgainWhenTheProgramStays)
{
    prompter.answers = {2};
    EXPECT_FALSE(ask());
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(Defaults::standard().isStored("sartlarKabul"));

    // Dismissing counts as quitting; a quit the program declines asks again.
    quitEnds = false;
    // The dismissed alert calls quit, which is declined, so the second alert appears and is
    // accepted. That is one more quit call on top of the earlier one, 2 in all.
    prompter.answers = {-1, 0};
    EXPECT_TRUE(ask());
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(Defaults::standard().string("sartlarKabul"), QString("2026-10"));
}

TEST_F(TermsTest, TheUserNameLosesBlanksAndTabsOnly)
{
    // Trimming works on the ends alone and leaves newlines: "Ada\n" stays as it is, and the blank
    // inside "Ada Lovelace" is kept.
    const struct {
        std::optional<QString> stored;
        QString name;
    } cases[] = {
        {std::nullopt, ""},  {"  Ada\t", "Ada"}, {"   ", ""},         {"Ada\n", "Ada\n"},
        {"\t Ada Lovelace ", "Ada Lovelace"},    {"\nAda", "\nAda"},
    };
    for (const auto& c : cases) {
        if (c.stored)
            raw(Defaults::standard()).set("kullaniciAdi", *c.stored);
        else
            raw(Defaults::standard()).remove("kullaniciAdi");
        EXPECT_EQ(Terms::userName(Defaults::standard()), c.name) << c.stored.value_or("(none)").toStdString();
    }
    // A huge stored name is cut to a name's length.
    raw(Defaults::standard()).set("kullaniciAdi", "\t" + QString(4 << 20, 'a'));
    // The leading tab takes none of the 40 places, so 40 letters remain of the 4,194,304 stored.
    EXPECT_EQ(Terms::userName(Defaults::standard()), QString(40, 'a'));
}

} // namespace
