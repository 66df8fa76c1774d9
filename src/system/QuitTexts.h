#pragma once

#include "platform/Prompter.h"

#include <QString>
#include <QStringList>

// The questions asked before quitting apps, and what the monster says after.
namespace QuitTexts {

// "Quit Firefox?" with Cancel first (the default) and Quit second.
Prompter::Alert one(const QString& name);
// "Quit 3 apps?" listing their names, with Cancel and Quit all.
Prompter::Alert many(const QStringList& names, int count);
// "Phew, much better! Memory 87% → 71%." (fractions cut to whole percents).
QString relief(double before, double after);
// Nothing could be asked: the app shows no window of its own.
QString noWindow(const QString& names);

} // namespace QuitTexts
