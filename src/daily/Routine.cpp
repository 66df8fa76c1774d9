/*
 * Decides what each periodic tick should do from the time, the settings and the facts passed in.
 * Each tick yields at most one action, and the order of the checks is their priority. The settings
 * are only read during a decision, so the caller has to record what it did, or the same answer
 * comes back on the next tick.
 */
#include "daily/Routine.h"

#include "desk/AutoRules.h"
#include "desk/DeskKeys.h"
#include "desk/ScheduledCleanup.h"
#include "base/Lang.h"
#include "belly/BellyActions.h"
#include "belly/BellyTime.h"
#include "daily/DailyKeys.h"
#include "daily/Days.h"
#include "platform/Defaults.h"

#include <cmath>

namespace Routine {

std::optional<QDateTime> storedDate(const Defaults& settings, const Setting<double>& date)
{
    const std::optional<double> seconds = date.find(settings);
    // A stored number that is infinite or not a number counts as no date, before it reaches the
    // conversion.
    if (!seconds || !std::isfinite(*seconds))
        return std::nullopt;
    return BellyTime::toDate(*seconds);
}

void storeDate(Defaults& settings, const Setting<double>& date, const QDateTime& when)
{
    date.write(settings, BellyTime::fromDate(when));
}

Life lifeTick(const QDateTime& now, const Defaults& settings, const LifeFacts& facts)
{
    const int hour = Days::hour(now);
    // Both hours are inclusive, so the window runs from 9:00 to 12:59. With no summary recorded,
    // the missing day differs from today and the request goes ahead.
    if (DailyKeys::morning.read(settings) && hour >= 9 && hour <= 12
        && DailyKeys::lastSummary.find(settings) != Days::string(now) && facts.aiReady
        && !facts.chatBusy)
        return Life::summary;

    if (DeskKeys::sweep.read(settings) && hour >= 10 && hour <= 19 && !facts.focus
        && !facts.presentMode && !facts.hidden && !facts.cardShown && facts.canOfferSweep) {
        // Never scanned counts as long ago.
        const std::optional<QDateTime> scanned = storedDate(settings, DeskKeys::sweepLast);
        // More than seven full days must have passed; a scan time in the future gives a negative
        // span and no reminder.
        if (!scanned || scanned->secsTo(now) > kSweepEveryS)
            return Life::downloadsReminder;
    }

    if (hour < 9 || hour > 22)
        return Life::nothing;
    // No meal recorded counts as just fed.
    const QDateTime fed = storedDate(settings, BellyActions::fed).value_or(now);
    const bool hungerWaited = !facts.lastHunger || facts.lastHunger->secsTo(now) > kHungerEveryS;
    // Two waits must both be over: more than five hours since the last meal and more than three
    // since the last hunger line. With no meal stored the first span is 0, so hunger stays silent.
    if (fed.secsTo(now) > kHungryAfterS && hungerWaited)
        return Life::hunger;
    return Life::nothing;
}

Rules rulesTick(const QDateTime& now, const Defaults& settings, bool scripted, bool busy)
{
    if (scripted || busy)
        return Rules::nothing;
    // The scheduled tidy goes first; daily rules that are also waiting get their turn on a later
    // tick.
    if (ScheduledCleanup::isDue(settings, now))
        return Rules::scheduledTidy;
    if (!AutoRules::screenshots(settings) && !AutoRules::installers(settings))
        return Rules::nothing;
    const std::optional<QDateTime> last = storedDate(settings, DailyKeys::rulesLast);
    // Compares calendar days, not elapsed hours: a run at 23:50 allows another just after
    // midnight. A stored day in the future also holds the rules back until the date passes it.
    if (last && Days::date(*last) >= Days::date(now))
        return Rules::nothing;
    return Rules::dailyRules;
}

QString summaryRequest()
{
    return QStringLiteral("Bugünün önemli piyasa ve ekonomi haberlerini özetle. Sonra izleme listemdeki her şirket "
                          "için son günlerde ne olduğunu ayrı ayrı anlat.");
}

QStringList hungerLines()
{
    return L({"Acıktım. Bir dosyan var mı?", "Karnım guruldadı.", "Saatlerdir bir şey yemedim.",
              "Masaüstünde yiyecek bir şey yok mu?"},
             {"I'm hungry. Got a file for me?", "My tummy is rumbling.", "Haven't eaten in hours.",
              "Nothing to eat on the desktop?"});
}

} // namespace Routine
