/*
 * Builds the Turkish and English texts shown around quitting apps. The two alerts share one shape,
 * a message, a calmer explanation and a button list with cancel first, and the other two functions
 * return a single sentence. Nothing is kept between calls.
 */
#include "system/QuitTexts.h"

#include "base/Lang.h"

namespace QuitTexts {

Prompter::Alert one(const QString& name)
{
    Prompter::Alert a;
    a.message = L("\\(name) kapatılsın mı?", "Quit \\(name)?", {name});
    a.informative = L("Uygulama normal şekilde kapanır; kaydedilmemiş bir işin varsa sana sorar. Zorla kapatmam.",
                      "It quits normally and will ask you about unsaved work. I never force-quit.");
    a.buttons = {L("Vazgeç", "Cancel"), L("Kapat", "Quit")};
    return a;
}

Prompter::Alert many(const QStringList& names, int count)
{
    // The title uses the caller's count as given; it is not compared with the length of names.
    const QString n = QString::number(count);
    Prompter::Alert a;
    a.message = L("\\(n) uygulama kapatılsın mı?", "Quit \\(n) apps?", {n});
    a.informative = names.join(", ") + "\n\n"
                    + L("Hepsi normal şekilde kapanır; kaydedilmemiş işin varsa sorarlar. Zorla kapatmam.",
                        "They quit normally and will ask about unsaved work. I never force-quit.");
    a.buttons = {L("Vazgeç", "Cancel"), L("Hepsini kapat", "Quit all")};
    return a;
}

QString relief(double before, double after)
{
    const QString b = QString::number(qint64(before * 100));
    const QString a = QString::number(qint64(after * 100));
    // The values carry no names, so b and a must stand in the same order as the placeholders in
    // both languages.
    return L("Oh be, rahatladık! Hafıza %\\(before) → %\\(after).", "Phew, much better! Memory \\(before)% → \\(after)%.",
             {b, a});
}

QString noWindow(const QString& names)
{
    return L("\\(names) için kapanma isteği gönderebileceğim bir pencere bulamadım.",
             "I found no window of \\(names) to ask to close.", {names});
}

} // namespace QuitTexts
