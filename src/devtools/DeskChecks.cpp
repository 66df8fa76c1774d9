// Self-test groups of desk automation: screenshot bursts, the downloads
// sweep, folder rules, the automatic rules, the scheduled tidy and the
// clipboard history.

#include "SelfTest.h"

#include "desk/AutoRules.h"
#include "clipboard/ClipboardHistory.h"
#include "desk/DownloadsSweep.h"
#include "desk/FolderRules.h"
#include "desk/ScheduledCleanup.h"
#include "desk/ScreenshotBurst.h"
#include "frame/Timers.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

// `burst` comes by value, so the names added here stay in this copy.
void SelfTestChecks::screenshotBursts(SelfTest& test, ScreenshotBurst burst)
{
    const QDateTime t = QDateTime::currentDateTimeUtc();
    bool offered = false;
    // Three names must not be enough for an offer. If they were, `offered` would stay false and
    // the check below would fail.
    if (!burst.add({"a", "b", "c"}, t)) {
        // Two more names a minute later make five, and the offer has to hold all of them, not just
        // the latest two.
        const std::optional<QStringList> names = burst.add({"d", "e"}, t.addSecs(60));
        offered = names && names->size() == 5;
    }
    test.check(offered, "Seri: 10 dakikada 5 ekran görüntüsü PDF önerisi doğurur");
    // Goes on with the same object 30 seconds later, so it depends on the offer made above.
    test.check(!burst.add({"f"}, t.addSecs(90)), "Seri: aynı seri için bir daha sormaz");
    // A new object, because `burst` has already seen a series.
    ScreenshotBurst fresh;
    test.check(!fresh.add({"x"}, t), "Seri: tek ekran görüntüsü için sormaz");
}

void SelfTestChecks::downloadsSweep(SelfTest& test)
{
    const QString folder = test.testRoot() + "/İndirme Testi";
    QDir().mkpath(folder);
    QFile image(folder + "/yeni.dmg");
    image.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    // Closed at once and left empty: only the file's name and its age of a moment matter to the
    // check.
    image.close();
    test.check(DownloadsSweep::candidates(folder, QDateTime::currentDateTimeUtc(), {}).isEmpty(),
               "İndirilenler: yeni inen dosyaya dokunmaz");
}

void SelfTestChecks::folderRules(SelfTest& test)
{
    // The rule the settings held for PDFs goes back afterwards.
    const SelfTest::KeptSetting pdfRule(test.settings(), FolderRules::folderSetting, QStringLiteral("pdf"));

    FolderRules::set(test.settings(), "pdf", test.testRoot() + "/PDFler");
    // One path that fits the rule and one with another ending. The plan has to hold the first and
    // say nothing about the second.
    const RulePlan plan = FolderRules::plan(test.settings(), {"/x/a.pdf", "/x/b.png"});
    test.check(plan.size() == 1 && Paths::lastComponent(plan.first().file) == "a.pdf",
               "Klasör kuralı: yalnızca kurala uyan dosya taşınır");
    FolderRules::set(test.settings(), "pdf", std::nullopt);
}

void SelfTestChecks::autoRules(SelfTest& test)
{
    // Asks both ways, since a test that accepted each name would pass the first half alone.
    test.check(AutoRules::isScreenshot("Ekran Resmi 2026-10-26 10.00.00.png") && !AutoRules::isScreenshot("tatil.png"),
               "Kural: ekran görüntüsünü yalnızca adından tanır");
    const RulePlan plan = AutoRules::plan({"/x/Screenshot 1.png", "/x/kur.dmg", "/x/a.pdf"}, true, true);
    // The size of the plan does not tell where the files go, so one move must also lead to the
    // downloads folder. Both paths are cleaned first, so that a trailing slash makes no
    // difference.
    const bool toDownloads = std::any_of(plan.begin(), plan.end(), [](const PlannedMove& move) {
        return QDir::cleanPath(move.folder) == QDir::cleanPath(AutoRules::downloadsFolder());
    });
    test.check(plan.size() == 2 && toDownloads, "Kural: ekran görüntüsü ve .dmg yerine gider, diğerine dokunmaz");
}

void SelfTestChecks::scheduledTidy(SelfTest& test)
{
    // The clock time and the due check share one fixed zone, so the result does not depend on the
    // zone or the date of the machine.
    const QTimeZone utc = QTimeZone::utc();
    // A Saturday.
    const QDateTime now(QDate(2026, 10, 24), QTime(18, 5), utc);
    // `minute` counts from midnight: 1080 is 18:00, five minutes before `now`, and 1140 is 19:00,
    // still to come. The second case differs from the first only in a last run at 18:04, and the
    // third asks for a weekly run on a day other than `now`'s.
    const struct {
        const char* name;
        std::optional<QDateTime> last;
        bool weekly;
        int weekday;
        int minute;
        bool due;
    } cases[] = {
        {"Zamanlı temizlik: saati gelince çalışır", std::nullopt, false, 7, 1080, true},
        {"Zamanlı temizlik: aynı gün iki kez çalışmaz", now.addSecs(-60), false, 7, 1080, false},
        {"Zamanlı temizlik: haftalıkta yalnızca seçilen gün", std::nullopt, true, 2, 1080, false},
        {"Zamanlı temizlik: saatinden önce çalışmaz", std::nullopt, false, 7, 1140, false},
    };
    for (const auto& c : cases)
        test.check(ScheduledCleanup::due(now, c.last, c.weekly, c.weekday, c.minute, utc) == c.due,
                   QString::fromUtf8(c.name));
}

void SelfTestChecks::clipboardHistory(SelfTest& test)
{
    // Without a clipboard and never started: only add() is used, so the
    // desktop's clipboard is neither read nor written.
    ManualTimers timers;
    ClipboardHistory history(nullptr, timers);
    // 25 different texts, five more than the 20 the check allows to remain.
    for (int i = 0; i < 25; ++i)
        history.add("yazı " + QString::number(i));
    // Added last, so it has to stand first, and the list must still hold no more than 20.
    history.add("yazı 3");
    test.check(history.items().size() == 20 && history.items().first() == "yazı 3",
               "Pano geçmişi: en fazla 20, tekrar kopyalanan başa gelir");
}
