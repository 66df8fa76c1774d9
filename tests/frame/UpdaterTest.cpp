/*
 * Runs Updater against a local ManifestServer and checks what it makes of each answer. A test sets
 * the server's status and body, builds an Updater from config() and the standard Defaults, then
 * drives it through manual(), which returns the callback's result, or automatic(), which can only
 * be watched through onFound and available(). Both rely on waitFor(), because network replies
 * arrive only while an event loop runs. The Defaults store carries state between Updater objects
 * within a test: it holds the language and the last announced build, so a second Updater on it
 * behaves like a restarted program.
 */
#include "base/Lang.h"
#include "frame/Updater.h"
#include "platform/Defaults.h"
#include "support/FakeOpener.h"
#include "support/FakePrompter.h"
#include "support/ManifestServer.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Polls the condition, running an event loop for about 5 ms between looks so that sockets and
// timers make progress. The condition is called many times and must not have side effects. It is
// asked once more at the end, so one that turns true during the last turn still counts.
bool waitFor(const std::function<bool()>& done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// Runs the event loop for the whole time, with no early exit. This suits checks that something
// does not happen, where there is no condition to wait for.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class UpdaterTest : public HomeTest {
protected:
    // Notes and alert texts depend on the language, so it is fixed before each test; the install
    // test compares English wording.
    void SetUp() override { raw(Defaults::standard()).set(QLatin1String(Lang::key), QStringLiteral("en")); }

    // Build 100 is the baseline for the bodies below: 101 counts as newer, 100 as up to date.
    Updater::Config config(qint64 build = 100) const { return {server.site(), build}; }

    // Turns the callback into a return value. If no answer comes in time the optional stays empty,
    // which equals no CheckResult, so the caller's comparison fails as well.
    std::optional<Updater::CheckResult> manual(Updater& updater)
    {
        std::optional<Updater::CheckResult> answer;
        updater.check([&answer](Updater::CheckResult r) { answer = r; });
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
        return answer;
    }

    // An automatic check has no answer; it is over once the server replied
    // and the event loop has run the reply's handler.
    void automatic(Updater& updater)
    {
        // Counted before the check starts, so that requests left from earlier checks cannot end
        // the wait.
        const qsizetype before = server.requests.size();
        updater.check();
        ASSERT_TRUE(waitFor([&] { return server.requests.size() > before; }));
        spin(100);
    }

    ManifestServer server;
};

TEST_F(UpdaterTest, AnnouncesANewBuildOnceAcrossRestarts)
{
    server.body = R"({"build": 250, "version": "2.5", "notes": "Faster.", "url": "https://evil.example/N.dmg"})";
    int found = 0;
    {
        Updater updater(config(), Defaults::standard());
        updater.onFound = [&found](const Updater::Release& r) {
            ++found;
            EXPECT_EQ(r.build, 250);
        };
        automatic(updater);
        // The same build 250 is offered a second time; the count must stay at 1 even within one
        // run.
        automatic(updater);
        EXPECT_EQ(found, 1);
        ASSERT_TRUE(updater.available().has_value());
        EXPECT_EQ(updater.available()->version, QStringLiteral("2.5"));
        EXPECT_EQ(updater.available()->notes, QStringLiteral("Faster."));
        // A download address off the site's host is replaced by the default.
        EXPECT_EQ(updater.available()->download, QUrl(server.site() + QStringLiteral("/Nomlet.dmg")));
        // This stored number is what keeps the restarted updater below quiet about build 250.
        EXPECT_EQ(Defaults::standard().integer(QLatin1String(Updater::announcedKey)), 250);
        // The cache-busting query is on every request.
        EXPECT_TRUE(server.requests.at(0).startsWith(QStringLiteral("GET /surum.json?t="))) << server.requests.at(0).toStdString();
    }
    {
        // A new object on the same Defaults plays the restart. Only the announcement is held back:
        // available() is filled again from the reply.
        Updater restarted(config(), Defaults::standard());
        restarted.onFound = [&found](const Updater::Release&) { ++found; };
        automatic(restarted);
        EXPECT_EQ(found, 1);
        EXPECT_TRUE(restarted.available().has_value());
        // A manual check of an announced build still answers found.
        EXPECT_EQ(manual(restarted), Updater::CheckResult::found);
    }
    // A newer build is announced again.
    server.body = R"({"build": 251})";
    // 251 is above the stored 250, so onFound runs and the count goes from 1 to 2.
    Updater later(config(), Defaults::standard());
    later.onFound = [&found](const Updater::Release&) { ++found; };
    automatic(later);
    EXPECT_EQ(found, 2);
}

// Separates two kinds of bad answer. A 2xx reply holding a JSON object without a usable build
// number means up to date, while another status or a body that is no JSON object means failed. A
// string build may hold digits only, so "+500" is not taken as 500, and 250000000000 needs more
// than 32 bits.
TEST_F(UpdaterTest, AnswersOfTheSite)
{
    const struct {
        const char* what;
        int status;
        QByteArray body;
        Updater::CheckResult result;
        qint64 build; // of `available` when found
    } cases[] = {
        {"200 newer", 200, R"({"build": 101})", Updater::CheckResult::found, 101},
        {"any 2xx counts", 203, R"({"build": 102})", Updater::CheckResult::found, 102},
        {"build as digit string", 200, R"({"build": "250000000000"})", Updater::CheckResult::found, 250000000000},
        {"same build", 200, R"({"build": 100})", Updater::CheckResult::upToDate, 0},
        {"no build", 200, R"({"version": "9"})", Updater::CheckResult::upToDate, 0},
        {"letters", 200, R"({"build": "abc"})", Updater::CheckResult::upToDate, 0},
        {"signed string", 200, R"({"build": "+500"})", Updater::CheckResult::upToDate, 0},
        {"fraction", 200, R"({"build": 500.5})", Updater::CheckResult::upToDate, 0},
        {"not found", 404, R"({"build": 500})", Updater::CheckResult::failed, 0},
        {"server error", 500, R"({"build": 500})", Updater::CheckResult::failed, 0},
        {"not modified", 304, "", Updater::CheckResult::failed, 0},
        {"bad json", 200, R"({"build": 500)", Updater::CheckResult::failed, 0},
        {"json array", 200, R"([{"build": 500}])", Updater::CheckResult::failed, 0},
        {"empty body", 200, "", Updater::CheckResult::failed, 0},
    };
    for (const auto& c : cases) {
        server.status = c.status;
        server.body = c.body;
        // A new Updater for each row, so that a release found by one row cannot show up in
        // available() for the next.
        Updater updater(config(), Defaults::standard());
        EXPECT_EQ(manual(updater), c.result) << c.what;
        EXPECT_EQ(updater.available().has_value(), c.result == Updater::CheckResult::found) << c.what;
        if (updater.available()) {
            EXPECT_EQ(updater.available()->build, c.build) << c.what;
        }
    }
}

// In Turkish only "notlar" is used, and the notes stay empty without it. Other languages take
// "notes" first and fall back to "notlar". A download address is kept only if it is https and its
// whole host matches the site: 127.0.0.1.evil.example merely begins with the right text, so it
// gets the default address.
TEST_F(UpdaterTest, NotesAndDownloadAddress)
{
    const QString host = QStringLiteral("127.0.0.1");
    const QString fallback = server.site() + QStringLiteral("/Nomlet.dmg");
    const struct {
        const char* lang;
        QByteArray fields;
        QString notes;
        QString download;
    } cases[] = {
        {"tr", R"("notes": "New.")", QString(), fallback},
        {"tr", R"("notes": "New.", "notlar": "Yeni.")", QStringLiteral("Yeni."), fallback},
        {"en", R"("notlar": "Yeni.")", QStringLiteral("Yeni."), fallback},
        {"de", R"("notes": "New.", "notlar": "Yeni.")", QStringLiteral("New."), fallback},
        {"en", R"("url": "https://127.0.0.1/files/N.tar.gz")", QString(), QStringLiteral("https://127.0.0.1/files/N.tar.gz")},
        {"en", R"("url": "http://127.0.0.1/N.dmg")", QString(), fallback},
        {"en", R"("url": "https://127.0.0.1.evil.example/N.dmg")", QString(), fallback},
        {"en", R"("url": "ftp://127.0.0.1/N.dmg")", QString(), fallback},
        {"en", R"("url": 42)", QString(), fallback},
    };
    for (const auto& c : cases) {
        raw(Defaults::standard()).set(QLatin1String(Lang::key), QString::fromLatin1(c.lang));
        // Build 200 is newer than the configured 100, so each row reaches found and its fields can
        // be read. A row's fields are spliced in as they are, giving for example {"build": 200,
        // "url": 42}.
        server.body = "{\"build\": 200, " + c.fields + "}";
        Updater updater(config(), Defaults::standard());
        ASSERT_EQ(manual(updater), Updater::CheckResult::found) << c.fields.constData();
        EXPECT_EQ(updater.available()->notes, c.notes) << c.lang << " " << c.fields.constData();
        EXPECT_EQ(updater.available()->download, QUrl(c.download)) << c.fields.constData();
        EXPECT_EQ(updater.available()->version, QString());
    }
}

TEST_F(UpdaterTest, ReleaseBuildsRefuseAPlainHttpSite)
{
    // Newer than each build used in this test, so a check that did reach the server would answer
    // found.
    server.body = R"({"build": 900000000000})";
    Updater release(config(Updater::kReleaseFloor + 1), Defaults::standard());
    EXPECT_TRUE(release.isRelease());
    // Not the network's fault: the build has no site it may ask.
    EXPECT_EQ(manual(release), Updater::CheckResult::noSite);
    // The refusal has to come before any traffic, not after a reply.
    EXPECT_TRUE(server.requests.isEmpty());

    // No site at all (a build without one) says the same.
    Updater none(Updater::Config{QString(), 5}, Defaults::standard());
    EXPECT_EQ(manual(none), Updater::CheckResult::noSite);

    // Development builds never check on their own, but a manual check works.
    Updater::Config quick = config(20260101);
    // With a first check at 10 ms and one each 20 ms after it, about ten would fall due in the 200
    // ms below if start() scheduled them.
    quick.firstCheckMs = 10;
    quick.intervalMs = 20;
    Updater dev(quick, Defaults::standard());
    dev.start();
    spin(200);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(manual(dev), Updater::CheckResult::found);
}

TEST_F(UpdaterTest, ReleaseBuildsCheckOnTheirOwn)
{
    // An https site on the plain loopback server: the handshake fails, so
    // each check ends quietly, but every scheduled check connects.
    Updater::Config c{server.site("https"), Updater::kReleaseFloor + 1, 30, 60};
    Updater updater(c, Defaults::standard());
    int found = 0;
    updater.onFound = [&found](const Updater::Release&) { ++found; };
    updater.start();
    // Three connections show that the schedule goes on after a failed check rather than ending
    // with the first.
    EXPECT_TRUE(waitFor([&] { return server.connections >= 3; })) << server.connections;
    EXPECT_EQ(found, 0);
    EXPECT_FALSE(updater.available().has_value());
}

TEST_F(UpdaterTest, UnreachableSiteFails)
{
    // Listening on port 0 lets the system pick a free port. Once closed, nobody listens there, so
    // the connection is refused without needing an outside address.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const quint16 port = closed.serverPort();
    closed.close();
    Updater updater(Updater::Config{QStringLiteral("http://127.0.0.1:%1").arg(port), 1}, Defaults::standard());
    EXPECT_EQ(manual(updater), Updater::CheckResult::failed);
}

TEST_F(UpdaterTest, InstallAlertOpensTheDownloadOnlyWhenAsked)
{
    // Declared before the updater, so they are destroyed after it and the pointers handed over
    // stay valid for its whole life.
    FakePrompter prompter;
    FakeOpener opener;
    Updater updater(config(), Defaults::standard());
    updater.setPrompter(&prompter);
    updater.setOpener(&opener);
    updater.install();
    EXPECT_TRUE(prompter.alerts.isEmpty()); // nothing known yet

    server.body = R"({"build": 300, "notes": "Faster."})";
    ASSERT_EQ(manual(updater), Updater::CheckResult::found);
    // Answers are button positions, used up one per alert: 1 is Later and 0 is Download, in the
    // order of the button list checked below.
    prompter.answers = {1, 0};
    updater.install(); // Later
    EXPECT_TRUE(opener.opened.isEmpty());
    updater.install(); // Download
    ASSERT_EQ(prompter.alerts.size(), 2);
    const Prompter::Alert& alert = prompter.alerts.at(0);
    EXPECT_EQ(alert.message, QStringLiteral("A new version of Nomlet is ready"));
    EXPECT_TRUE(alert.informative.startsWith(QStringLiteral("Faster.\n\nOpen the downloaded file")));
    EXPECT_EQ(alert.buttons, (QStringList{QStringLiteral("Download"), QStringLiteral("Later")}));
    // Two alerts but a single opened address. The body has no "url", so it is the site's default
    // download.
    EXPECT_EQ(opener.opened, (QList<QUrl>{QUrl(server.site() + QStringLiteral("/Nomlet.dmg"))}));
}

// Text that is no whole number, or no text, gives 0. Unlike the manifest's build string, a sign is
// accepted here.
TEST(UpdaterBuild, ParsesTheBuildSetting)
{
    EXPECT_EQ(Updater::parseBuild(QStringLiteral("20261216")), 20261216);
    EXPECT_EQ(Updater::parseBuild(QStringLiteral("+250000000000")), 250000000000);
    EXPECT_EQ(Updater::parseBuild(QStringLiteral("-3")), -3);
    EXPECT_EQ(Updater::parseBuild(QStringLiteral("1.2")), 0);
    EXPECT_EQ(Updater::parseBuild(QString()), 0);
    // Compared with the macro's own text, so the test holds for whatever number the program is
    // built with.
    EXPECT_EQ(Updater::currentBuild(), Updater::parseBuild(QStringLiteral(NOMLET_BUILD_NUMBER_TEXT)));
    EXPECT_FALSE(Updater::currentVersion().isEmpty());
}

} // namespace
