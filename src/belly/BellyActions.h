#pragma once

#include "platform/Setting.h"
#include "belly/EatenFile.h"
#include "belly/RestoreReport.h"
#include "belly/RulePlan.h"

#include <QList>
#include <QString>
#include <QStringList>

// The body language around belly operations: what a meal is, which lines
// go with it, which spat files fly back in the paw, and the texts of the
// put-everything-back report.
class Privacy;
class Store;

namespace BellyActions {

// "Spit back by hand": placed files fly back to their spots in the paw.
inline constexpr const char* handKey = "elleTukur";
inline constexpr Setting<bool> hand{handKey, true};
// When the monster last ate (seconds since 2001-01-01 UTC).
inline constexpr const char* fedKey = "sonYemek";
inline constexpr Setting<double> fed{fedKey, 0.0};

enum class Meal { Big, Pictures, Paperwork, Other };

struct MealJudgement {
    Meal meal = Meal::Other;
    qint64 bytes = 0;
};

inline constexpr qint64 kBigMealBytes = 50000001;
inline constexpr int kBigMealCount = 6;
inline constexpr int kMaxFlights = 10;

// Sizes are read from the file system; a folder or an unreadable size counts 0.
MealJudgement judge(const QStringList& paths);

// The lines a meal is chattered with (localised), and the chance.
QStringList lines(Meal meal, bool automatic);
double chance(Meal meal);

struct Split {
    QList<EatenFile> placed; // on the Desktop with a known icon position
    QList<EatenFile> others;
};
Split splitPlaced(const QList<EatenFile>& files, const QString& desktop);
// Placed files fly one by one only with the paw on and at most ten of them.
bool flies(int placed, bool handOn);

// Moves each planned file into its folder under a free name ("name 2.ext"
// on a clash), journalled as "tasi" so that putting everything back undoes
// it. A move that fails is skipped. Safe off the main thread.
int applyFolderRules(const RulePlan& plan, Store& store);

// The visible entries of `folder` that the privacy shield does not hide by
// name; a listing error gives none.
QStringList visibleItems(const QString& folder, const Privacy& shield);

struct ReportText {
    QString message;
    QString informative;
};
ReportText restoreReport(const RestoreReport& report);

// What the monster says when files did not get into the belly (`eating`) or
// back out of it, with the system's reason ("No space left on device").
QString stuckLine(int count, const QString& reason, bool eating);

} // namespace BellyActions
