/*
 * Checks the two gates in front of the tools: which paths count as inside the home or as secret,
 * and how a permission question is asked, answered and logged. The path tests compare pure
 * results, but the home test needs real folders and a real link on disk, because links are
 * resolved before the comparison. The permission test scripts the user's answers through a fake
 * prompter and reads back both the alert shown and the log line.
 */
#include "tools/HomeGuard.h"
#include "tools/Permission.h"

#include "platform/Defaults.h"
#include "support/FakePrompter.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class Guards : public HomeTest {};

TEST_F(Guards, HomePathAcceptsOnlyTheHomeWithLinksResolved)
{
    const QString h = QDir(home.home()).canonicalPath();
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::link(outside.path(), h + "/disari"));
    QDir().mkpath(h + "/Desktop");
    // Shares its first characters with the home, so a bare prefix comparison without a separator
    // would let it through.
    QDir().mkpath(h + "-eski");

    struct Case {
        std::optional<QString> text;
        std::optional<QString> expected;
    };
    // Surrounding whitespace is trimmed, "~" expands to the home, and ".." is folded even where
    // the last parts do not exist yet: "yeni/b.txt" is never created.
    const QList<Case> cases = {
        {"~", h},
        {" \n~/Desktop/a.txt \n", h + "/Desktop/a.txt"},
        {h + "/Desktop/../Desktop/yeni/b.txt", h + "/Desktop/yeni/b.txt"},
        {"~/../x", std::nullopt},
        {"/tmp/x", std::nullopt},
        {"/usr", std::nullopt},
        {"~/disari/x.txt", std::nullopt},   // a link that leads out
        {h + "-eski/x", std::nullopt},      // a sibling that only begins like the home
        {"   ", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HomeGuard::homePath(c.text, home.home()), c.expected) << c.text.value_or("(none)").toStdString();
}

TEST(Secrets, PlacesAndNamesOfSecrets)
{
    const QString h = "/home/ayse";
    // Upper-case "PEM" and the public half of a key count too; the last path is secret because it
    // lies in the folder passed as second argument.
    for (const QString& path : {h + "/Keys/Server.PEM", h + "/app/.env.local", h + "/app/.env", h + "/.awsome/x",
                                h + "/.ssh/config", h + "/.gnupg/pubring.kbx", h + "/.local/share/keyrings/login.keyring",
                                h + "/.password-store/banka.gpg", h + "/.mozilla/firefox/p/logins.json",
                                h + "/.config/google-chrome/Default/Cookies", h + "/.kube/config",
                                h + "/.config/gcloud/credentials.db", h + "/belgeler/id_ed25519.pub",
                                h + "/.local/share/Munchery/ai.log"})
        EXPECT_TRUE(HomeGuard::isSecret(path, h + "/.local/share/Munchery")) << path.toStdString();
    // ".envrc" begins like ".env" but is a different name, so it must stay readable.
    for (const QString& path : {h + "/app/.envrc", h + "/Belgeler/rapor.pdf", h + "/.config/gedit/x"})
        EXPECT_FALSE(HomeGuard::isSecret(path, h + "/.local/share/Munchery")) << path.toStdString();
}

TEST_F(Guards, PermissionDeniesByDefaultAndLogsEveryDecision)
{
    raw(Defaults::standard()).set("dil", "tr");
    FakePrompter prompter;
    QStringList log;
    const auto logLine = [&](const QString& line) { log << line; };

    // No answer has been scripted, and the result is a denial.
    EXPECT_FALSE(Permission::confirm(prompter, logLine, "Taşıyayım mı?", "", "mv a\nb\nc"));
    ASSERT_EQ(prompter.alerts.size(), 1);
    const Prompter::Alert& alert = prompter.alerts.first();
    EXPECT_EQ(alert.message, QString("Taşıyayım mı?"));
    EXPECT_EQ(alert.informative, QString("Zumbak bunu yapmak için iznini istiyor."));
    EXPECT_EQ(alert.buttons, (QStringList{"Reddet", "İzin ver"})); // the first is the default: Return denies
    EXPECT_EQ(alert.escape, 0);
    EXPECT_EQ(alert.detail, QString("mv a\nb\nc"));
    // The log keeps one line per decision, so line breaks in the detail become " | ".
    EXPECT_EQ(log.last(), QString("ONAY reddedildi: mv a | b | c"));

    prompter.answers = {1};
    EXPECT_TRUE(Permission::confirm(prompter, logLine, "t", "neden", QString(400, 'x') + "\nson"));
    EXPECT_EQ(prompter.alerts.last().informative, QString("neden"));
    // The logged detail is cut at 300 characters: of 400 x's plus "\nson", only x's remain.
    EXPECT_EQ(log.last(), "ONAY verildi: " + QString(300, 'x'));

    // The language is read at each question, so a change applies without a restart.
    raw(Defaults::standard()).set("dil", "en");
    Permission::confirm(prompter, logLine, "t", "", "d");
    EXPECT_EQ(prompter.alerts.last().informative, QString("The monster is asking your permission to do this."));
    EXPECT_EQ(prompter.alerts.last().buttons, (QStringList{"Deny", "Allow"}));
}
