// Crash reports: what the signal handler leaves, the digest of a report,
// and the offer at the next start.

#include "ai/AIServer.h"
#include "base/Lang.h"
#include "daily/Routine.h"
#include "frame/Timers.h"
#include "onboarding/CrashReporter.h"
#include "platform/Defaults.h"
#include "privacy/Privacy.h"

#include "FeedbackRequest.h"

#include "support/FakePrompter.h"
#include "support/FakeProvider.h"
#include "support/FifoGuard.h"
#include "support/HelperProgram.h"
#include "support/PrivateDisplay.h"
#include "support/TestHome.h"
#include "support/SettingsTestDoor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace {

QString digestOf(const QJsonObject& header, const QJsonObject& body)
{
    const Privacy shield(&Defaults::standard());
    return CrashReporter::summarize(QString::fromUtf8(QJsonDocument(header).toJson(QJsonDocument::Compact)) + u'\n' +
                                    QString::fromUtf8(QJsonDocument(body).toJson()),
                                    shield);
}

QJsonObject frame(int image, const QString& symbol, qint64 location)
{
    return {{"imageIndex", image}, {"symbol", symbol}, {"symbolLocation", location}, {"imageOffset", 1}};
}

class CrashDigest : public HomeTest {
protected:
    void SetUp() override { raw(Defaults::standard()).set(Lang::key, QStringLiteral("en")); }
};

// The helper dies with a real signal; the report it leaves reads back.
TEST_F(CrashDigest, TheHandlerLeavesAReportThatReadsBack)
{
    const struct {
        const char* mode;
        QString error;       // the digest's error line
        QString termination; // and its termination line
    } cases[] = {
        {"segv", "Hata: SIGSEGV 11 SEGV_MAPERR at 0x10", "Sonlanma: Segmentation fault: 11"},
        {"abort", "Hata: SIGABRT 6 SI_TKILL", "Sonlanma: Aborted: 6"},
        {"kill", "Hata: SIGSEGV 11 SI_USER", "Sonlanma: Segmentation fault: 11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const QString folder = home.root() + "/reports-" + c.mode;
        const testsupport::HelperRun run =
            testsupport::runHelper(QStringLiteral(NOMLET_HELPER_DIR "/crasher"), {folder, c.mode}, QString());
        ASSERT_TRUE(run.finished);
        // The signal still ends the process.
        EXPECT_TRUE(run.crashed) << run.exitCode << run.output.toStdString();

        const QFileInfoList reports = QDir(folder).entryInfoList(QDir::Files);
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(QRegularExpression("^Nomlet-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.ips$")
                        .match(reports.first().fileName())
                        .hasMatch())
            << reports.first().fileName().toStdString();
        EXPECT_EQ((reports.first().permissions() & (QFile::ReadGroup | QFile::ReadOther)).toInt(), 0);

        QFile file(reports.first().absoluteFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const QStringList lines = CrashReporter::summarize(text, Privacy(&Defaults::standard())).split(u'\n');
        ASSERT_GE(lines.size(), 6) << text.toStdString();
        EXPECT_EQ(lines.at(0), "Sürüm: 1.0 (42)  Sistem: Test OS");
        EXPECT_TRUE(lines.at(1).startsWith("İşlemci: "));
        EXPECT_EQ(lines.at(2), c.error);
        EXPECT_EQ(lines.at(3), c.termination);
        EXPECT_EQ(lines.at(4), "Çöken iş parçacığı 0:");
        // The frames name their images by file name only, never by path.
        EXPECT_TRUE(lines.at(5).startsWith("  0  ")) << lines.at(5).toStdString();
        EXPECT_FALSE(text.contains(home.root()));
        EXPECT_TRUE(text.contains("\"name\":\"crasher\"")) << text.toStdString();
        if (QString(c.mode) == "abort") {
            EXPECT_TRUE(lines.join(u'\n').contains(QRegularExpression("  libc[^ ]*  abort \\+ \\d+")))
                << lines.join(u'\n').toStdString();
        }
    }
}

TEST_F(CrashDigest, LinesOfAReport)
{
    const QString homePath = QDir::homePath();
    QJsonArray frames;
    for (int i = 0; i < 55; ++i)
        frames.append(frame(0, QStringLiteral("step%1").arg(i), i));
    frames[1] = QJsonObject{{"imageIndex", 1}, {"imageOffset", 4096}};            // no symbol
    frames[2] = QJsonObject{{"imageIndex", 7}, {"symbol", homePath + "/x.cpp"}}; // no such image
    frames[3] = QJsonObject{{"imageIndex", -1}, {"symbol", "s"}, {"symbolLocation", "12"}};
    frames[4] = QJsonObject{{"symbol", "t"}};
    const QJsonObject header{{"app_version", "2.1"}, {"build_version", 7}};
    const QJsonObject body{
        {"cpuType", "X86-64"},
        {"exception", QJsonObject{{"signal", "SIGSEGV"}}},
        {"termination", QJsonObject{{"indicator", "Segmentation fault: 11"}}},
        {"asi", QJsonObject{{"a", QJsonArray{"in " + homePath + "/Belgeler", "second"}},
                            {"b", QJsonArray{QString(700, u'x')}},
                            {"c", "not a list"}}},
        {"usedImages", QJsonArray{QJsonObject{{"name", "nomlet"}}, QJsonObject{{"name", "libQt6Core.so.6"}}}},
        {"faultingThread", 1},
        {"threads", QJsonArray{QJsonObject{}, QJsonObject{{"frames", frames}}}},
    };
    const QStringList lines = digestOf(header, body).split(u'\n');
    ASSERT_EQ(lines.size(), 1 + 1 + 1 + 1 + 2 + 1 + 40);
    EXPECT_EQ(lines.at(0), "Sürüm: 2.1 (7)  Sistem: ?");
    EXPECT_EQ(lines.at(1), "İşlemci: X86-64");
    EXPECT_EQ(lines.at(2), "Hata: ? SIGSEGV ");
    EXPECT_EQ(lines.at(3), "Sonlanma: Segmentation fault: 11");
    EXPECT_EQ(lines.at(4), "Not: in ~/Belgeler | second");
    EXPECT_EQ(lines.at(5), "Not: " + QString(595, u'x'));
    EXPECT_EQ(lines.at(6), "Çöken iş parçacığı 1:");
    EXPECT_EQ(lines.at(7), "  0  nomlet  step0 + 0");
    EXPECT_EQ(lines.at(8), "  1  libQt6Core.so.6  0x1000");
    EXPECT_EQ(lines.at(9), "  2  ?  ~/x.cpp");
    EXPECT_EQ(lines.at(10), "  3  ?  s + 12");
    EXPECT_EQ(lines.at(11), "  4  ?  t");
    EXPECT_EQ(lines.last(), "  39  nomlet  step39 + 39");
}

TEST_F(CrashDigest, WhatIsLeftOutOrSentAsItIs)
{
    const QJsonObject header{{"app_version", "1"}, {"build_version", "2"}, {"os_version", "3"}};
    // A faulting thread outside the list leaves the thread section out; so
    // does one without frames.
    for (const QJsonValue& faulting : {QJsonValue(2), QJsonValue(-1)}) {
        const QJsonObject body{{"faultingThread", faulting},
                               {"threads", QJsonArray{QJsonObject{{"frames", QJsonArray{frame(0, "a", 1)}}}}}};
        EXPECT_EQ(digestOf(header, body), "Sürüm: 1 (2)  Sistem: 3");
    }
    EXPECT_EQ(digestOf(header, {{"threads", QJsonArray{QJsonObject{}}}}), "Sürüm: 1 (2)  Sistem: 3");

    // Not the two-part form: the start of the text, home replaced, masked.
    const QString homePath = QDir::homePath();
    const QString card = "4111 1111 1111 1111";
    const QString broken = "not json\n" + homePath + "/a " + card + "\n" + QString(20000, u'y');
    const QString digest = CrashReporter::summarize(broken, Privacy(&Defaults::standard()));
    EXPECT_TRUE(digest.startsWith("not json\n~/a ")) << digest.left(60).toStdString();
    EXPECT_FALSE(digest.contains("4111"));
    EXPECT_LT(digest.size(), 12000);
    EXPECT_EQ(CrashReporter::summarize(QString(13000, u'z'), Privacy(&Defaults::standard())), QString(12000, u'z'));
    EXPECT_EQ(CrashReporter::summarize("{}", Privacy(&Defaults::standard())), "{}");
}

// ---- the look at launch and the offer ---------------------------------------

class CrashOffer : public HomeTest {
protected:
    void SetUp() override
    {
        raw(Defaults::standard()).set(Lang::key, QStringLiteral("en"));
        folder = home.root() + "/DiagnosticReports";
        QDir().mkpath(folder);
    }

    // A report of `symbol` at `age` seconds before now.
    void report(const QString& name, qint64 age, const QString& symbol = "f")
    {
        const QJsonObject body{{"threads", QJsonArray{QJsonObject{{"frames", QJsonArray{frame(0, symbol, 1)}}}}}};
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"app_version\":\"1\"}\n" + QJsonDocument(body).toJson());
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
        // As the handler leaves them: the user's alone.
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }

    void check()
    {
        CrashReporter::checkOnLaunch({settings(), shield, prompter, timers, &context, folder, now},
                                     [this](const QString& digest) { sent << digest; });
    }

    Defaults& settings() { return Defaults::standard(); }
    const Privacy shield{&Defaults::standard()};

    QString folder;
    QDateTime now = QDateTime::currentDateTimeUtc();
    FakePrompter prompter;
    ManualTimers timers;
    QObject context;
    QStringList sent;
};

TEST_F(CrashOffer, TheFirstStartOnlyNotesTheTime)
{
    report("Nomlet-old.ips", 600);
    check();
    EXPECT_EQ(Routine::storedDate(settings(), CrashReporter::lookedSetting), now);
    timers.advance(10000);
    EXPECT_TRUE(prompter.alerts.isEmpty());
    EXPECT_TRUE(sent.isEmpty());
    // Never offered later either.
    check();
    timers.advance(10000);
    EXPECT_TRUE(prompter.alerts.isEmpty());
}

TEST_F(CrashOffer, TheNewestOfTheNewReportsIsOfferedOnce)
{
    Routine::storeDate(settings(), CrashReporter::lookedSetting, now.addSecs(-3600));
    report("Nomlet-2026-01-01-000000.ips", 7200, "old");
    report("Nomlet-2026-03-01-000000.ips", 60, "newest"); // the greatest name, not the latest time
    report("Nomlet-2026-02-01-000000.crash", 30, "second");
    report("Nomlet-2026-01-15-000000.ips", 10, "first");
    report("Other-2026-04-01-000000.ips", 10, "other");
    report("Nomlet-2026-05-01-000000.txt", 10, "text");

    check();
    EXPECT_EQ(Routine::storedDate(settings(), CrashReporter::lookedSetting), now);
    timers.advance(CrashReporter::kOfferDelayMs - 1);
    EXPECT_TRUE(prompter.alerts.isEmpty());
    prompter.answers = {0};
    timers.advance(1);
    ASSERT_EQ(prompter.alerts.size(), 1);
    const Prompter::Alert& alert = prompter.alerts.first();
    EXPECT_EQ(alert.message, "Nomlet closed unexpectedly last time");
    EXPECT_EQ(alert.buttons, QStringList({"Send", "Don't send"}));
    EXPECT_EQ(alert.checkbox, "Always send without asking");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().contains("  0  ?  newest + 1")) << sent.first().toStdString();
    EXPECT_TRUE(sent.first().endsWith("\n(Son kontrolden beri 3 çökme)")) << sent.first().toStdString();
    EXPECT_FALSE(settings().isStored(CrashReporter::alwaysSendKey));

    check();
    timers.advance(10000);
    EXPECT_EQ(prompter.alerts.size(), 1);
}

TEST_F(CrashOffer, TheAnswersAndTheCheckBox)
{
    const struct {
        int button;
        bool box;
        bool sends;
        bool remembers;
    } cases[] = {
        {0, false, true, false},
        {0, true, true, true},
        {1, true, false, false}, // "Don't send" whatever the box says
        {-1, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << c.box);
        raw(settings()).remove(CrashReporter::alwaysSendKey);
        sent.clear();
        prompter.answers = {c.button};
        prompter.checks = {c.box};
        CrashReporter::offer(prompter, settings(), "digest", [this](const QString& d) { sent << d; });
        EXPECT_EQ(sent, c.sends ? QStringList{"digest"} : QStringList());
        EXPECT_EQ(settings().boolean(CrashReporter::alwaysSendKey, false), c.remembers);
    }
}

TEST_F(CrashOffer, AlwaysSendingAsksNothing)
{
    Routine::storeDate(settings(), CrashReporter::lookedSetting, now.addSecs(-3600));
    raw(settings()).set(CrashReporter::alwaysSendKey, true);
    report("Nomlet-1.ips", 10);
    check();
    EXPECT_EQ(sent.size(), 1);
    timers.advance(10000);
    EXPECT_TRUE(prompter.alerts.isEmpty());
    EXPECT_TRUE(timers.pending().isEmpty());
}

// The digest reaches the service as a feedback message of kind "crash".
TEST_F(CrashOffer, TheDigestIsPostedToTheService)
{
    FakeProvider service;
    const QString saved = AIServer::url();
    AIServer::setUrl(service.base());
    CrashReporter::post("  0  nomlet  main + 1");
    ASSERT_TRUE(service.waitForRequests(1));
    const FakeProvider::Exchange& asked = service.exchanges.first();
    expectFeedbackPost(asked);
    const QJsonObject record = asked.json();
    EXPECT_EQ(record.keys(), QStringList({"kind", "log", "mac", "text", "version"}));
    EXPECT_EQ(record.value("text"), "Otomatik çökme raporu");
    EXPECT_EQ(record.value("kind"), "crash");
    EXPECT_EQ(record.value("log"), "  0  nomlet  main + 1");

    // Without an address nothing goes out.
    AIServer::setUrl(QString());
    CrashReporter::post("x");
    waitFor([] { return false; }, 200);
    EXPECT_EQ(service.exchanges.size(), 1);
    AIServer::setUrl(saved);
}

} // namespace

// Only what the handler writes is read: a private regular file of this user.
// A link named like a report (to an SSH key, say), a FIFO, a report others
// may write and one holding what the shield keeps back are never offered,
// and none of them holds the launch up.
TEST_F(CrashOffer, OnlyTheProgramsOwnReportsAreOffered)
{
    Routine::storeDate(settings(), CrashReporter::lookedSetting, now.addSecs(-3600));
    raw(settings()).set(CrashReporter::alwaysSendKey, true);
    const QString key = home.write(".ssh/id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n");
    const QString big = home.root() + "/big.ips";
    writeFileOfSize(big, qint64(300) << 20);
    struct Case {
        const char* what;
        std::function<void(const QString& path)> plant;
    };
    const Case cases[] = {
        {"a link to a key", [&](const QString& p) { ASSERT_TRUE(QFile::link(key, p)); }},
        {"a link to a huge file", [&](const QString& p) { ASSERT_TRUE(QFile::link(big, p)); }},
        {"a report others may write",
         [&](const QString& p) {
             report(QFileInfo(p).fileName(), 10);
             QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
         }},
        {"a report with a card number",
         [&](const QString& p) {
             report(QFileInfo(p).fileName(), 10, "kart 4111 1111 1111 1111");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        Routine::storeDate(settings(), CrashReporter::lookedSetting, now.addSecs(-3600));
        sent.clear();
        c.plant(folder + "/Nomlet-2026-01-01-000000.ips");
        check();
        EXPECT_EQ(sent, QStringList());
    }

    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Routine::storeDate(settings(), CrashReporter::lookedSetting, now.addSecs(-3600));
    sent.clear();
    {
        FifoGuard fifo(folder + "/Nomlet-2026-01-02-000000.ips");
        ASSERT_TRUE(fifo.made());
        check();
        EXPECT_FALSE(fifo.freed()) << "the crash check waited on a FIFO";
    }
    EXPECT_EQ(sent, QStringList());

    // The program's own report beside them all still comes.
    report("Nomlet-2026-01-03-000000.ips", 10, "own");
    Routine::storeDate(settings(), CrashReporter::lookedSetting, now.addSecs(-3600));
    check();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().contains("own"));
}
