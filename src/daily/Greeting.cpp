/*
 * Builds the greeting as a list of short sentences joined by spaces. The order of the steps
 * matters, because later optional sentences look at how many were already added and whether the
 * Desktop offer is among them. All input arrives in the facts, so nothing is read or stored here.
 */
#include "daily/Greeting.h"

#include "base/Lang.h"
#include "base/Plural.h"
#include "daily/Jobs.h"

namespace Greeting {

Text compose(const Facts& f)
{
    QStringList pieces;
    // The comma belongs to the name, so an empty name leaves no stray punctuation.
    const QString name = f.userName.isEmpty() ? QString() : ", " + f.userName;
    // Two or more missed days win over the time of day; a single missed day still gets the
    // ordinary greeting, and the hours 0 to 4 fall to the neutral one.
    if (f.missed >= 2)
        pieces << L("Seni özledim\\(name)! 🥺", "Missed you\\(name)! 🥺", {name});
    else if (f.hour >= 5 && f.hour <= 11)
        pieces << L("Günaydın\\(name)! ☀️", "Good morning\\(name)! ☀️", {name});
    else
        pieces << L("Selam\\(name)! 👋", "Hey\\(name)! 👋", {name});

    const QString streak = QString::number(f.streak);
    // The freeze line comes first because it already states the day count; without a freeze, a
    // streak of 0 or 1 is not mentioned.
    if (f.freezeUsed)
        pieces << L("Dün gelmedin ama serini dondurdum; \\(n). günümüz 🧊🔥",
                    "You missed yesterday, but I froze your streak: day \\(n) 🧊🔥", {streak});
    else if (f.streak >= 2)
        pieces << L("\\(n). günümüz 🔥", "Day \\(n) together 🔥", {streak});

    if (f.ai && !f.todaysJobs.isEmpty()) {
        const Job& first = f.todaysJobs.first();
        if (f.todaysJobs.size() == 1)
            pieces << L("Bugün bir işim var: \\(job), \\(time).", "One job today: \\(job) at \\(time).",
                        {first.name, Jobs::time(first)});
        else
            pieces << L("Bugün \\(k) işim var, ilki \\(job), \\(time).", "\\(k) jobs today, first is \\(job) at \\(time).",
                        {QString::number(f.todaysJobs.size()), first.name, Jobs::time(first)});
    }
    if (f.ai && f.morningSummary && f.hour <= 12)
        pieces << L("Borsa özetin birazdan geliyor.", "Your market summary is on its way.");

    Text out;
    // An unreadable Desktop is skipped before the value is touched. Exactly 14 items stay
    // unmentioned, 15 bring the offer.
    if (f.desktopItems && *f.desktopItems > kCrowdedDesktop) {
        out.desktop = true;
        pieces << L("Masaüstünde \\(n) dosya var, toplayayım mı?", "\\(n) files on the desktop. Tidy up?",
                    {QString::number(*f.desktopItems)});
    }
    // These two fillers keep the greeting short. With greeting, streak and one job there are three
    // sentences, so the belly line still fits; that makes four, and the care line below is
    // dropped.
    if (!out.desktop && f.bellyFiles >= 1 && pieces.size() <= 3)
        pieces << Plural::pick(f.bellyFiles,
                               L("Karnımda \\(n) dosya duruyor.", "\\(n) file is in my belly.", {QString::number(f.bellyFiles)}),
                               L("Karnımda \\(n) dosya duruyor.", "\\(n) files are in my belly.", {QString::number(f.bellyFiles)}));
    if (f.careOn && pieces.size() <= 3 && f.morningLine)
        pieces << *f.morningLine;
    // Added however long the text already is, since it tells the user about a changed setting and
    // where to undo it.
    if (f.loginJustEnabled)
        pieces << L("Bilgisayar açılınca ben de uyanacağım; istemezsen menüden kapatırsın.",
                    "I'll wake up with your computer; you can turn that off in the menu.");
    out.text = pieces.join(' ');
    return out;
}

} // namespace Greeting
