/*
 * Takes a snapshot of the companion's figures and turns it into the texts the report card shows.
 * The factory picks the week and copies the values; the text methods then work from those copies
 * alone, so they stay consistent with each other while the companion moves on.
 */
#include "daily/WeekReport.h"

#include "base/Formats.h"
#include "base/Lang.h"
#include "base/Plural.h"
#include "daily/Days.h"

WeekReport WeekReport::of(const Companion& companion, bool current)
{
    const std::optional<Companion::Week> last = companion.lastWeek();
    WeekReport report;
    // Last week is used only when it was asked for and is stored. The current flag below is the
    // exact opposite of this test, so the heading always matches the week shown: asking for last
    // week with none stored gives the running week under "THIS WEEK".
    report.week = !current && last ? *last : companion.week();
    // Level, streak and day counts are those of the moment, even when the week is last week's.
    report.level = companion.level();
    report.levelName = companion.levelName();
    report.progress = companion.progress();
    report.streak = companion.streak();
    report.best = companion.bestStreak();
    report.days = companion.daysTogether();
    report.isCurrent = current || !last;
    return report;
}

QString WeekReport::kicker() const
{
    return isCurrent ? L("BU HAFTA", "THIS WEEK") : L("GEÇEN HAFTANIN KARNESİ", "LAST WEEK'S REPORT");
}

QString WeekReport::title()
{
    return L("Birlikte neler yaptık", "What we did together");
}

QList<WeekReport::Tile> WeekReport::tiles() const
{
    // The order here is the order on the card. The last figure counts the entries of the
    // active-day list, so three entries read "3/7".
    return {
        {"tray", QString::number(week.files), L("dosya yedim", "files eaten")},
        {"drive", bytesText(week.bytes), L("yer açtım", "freed up")},
        {"bolt-heart", QString::number(week.rescues), L("kez bilgisayarı kurtardım", "computer rescues")},
        {"doc", QString::number(week.outputs), L("belge, tablo, sunum", "docs, sheets, decks")},
        {"chats", QString::number(week.chats), L("sohbet", "chats")},
        {"calendar", QString::number(week.activeDays.size()) + "/7", L("gün birlikte", "days together")},
    };
}

QString WeekReport::levelLine(int level, const QString& name)
{
    return L("Seviye ", "Level ") + QString::number(level) + " · " + name;
}

QString WeekReport::streakLine() const
{
    return "🔥 " + QString::number(streak);
}

QString WeekReport::togetherLine() const
{
    const QString n = QString::number(days);
    const QString b = QString::number(best);
    // Each half picks its plural by its own number, as one may be 1 while the other is not: "1 day
    // together · best streak 3 days". The Turkish wording is the same in both forms.
    const QString together = Plural::pick(days, L("\\(n) gündür birlikteyiz", "\\(n) day together", {n}),
                                          L("\\(n) gündür birlikteyiz", "\\(n) days together", {n}));
    const QString longest = Plural::pick(best, L("en uzun seri \\(n) gün", "best streak \\(n) day", {b}),
                                         L("en uzun seri \\(n) gün", "best streak \\(n) days", {b}));
    return together + " · " + longest;
}

QString WeekReport::fileName() const
{
    // A week read from elsewhere may name no day: never a path then.
    const QString stem = L("Nomlet-karne", "Nomlet-report-card");
    // The week's start joins the name only if it parses as a day; otherwise the name is just the
    // stem and the extension.
    return (Days::parse(week.start) ? stem + "-" + week.start : stem) + ".png";
}
