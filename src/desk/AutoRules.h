#pragma once

#include "belly/RulePlan.h"
#include "platform/Setting.h"

#include <QSet>
#include <QString>
#include <QStringList>

// The two switchable automatic tidy rules: screenshots to a folder inside
// Pictures, installers (the Downloads sweep's kinds) to Downloads. Reads the
// settings handed in afresh on every call; safe off the main thread.
namespace AutoRules {

inline constexpr const char* screenshotKey = "kuralEkranGoruntusu";
inline constexpr const char* dmgKey = "kuralDmg";
inline constexpr Setting<bool> screenshotSetting{screenshotKey, false};
inline constexpr Setting<bool> installerSetting{dmgKey, false};

// Lower-case extensions that a screenshot may have.
const QSet<QString>& shotExts();
// Lower-case name beginnings of screenshots, in matching order.
const QStringList& shotPrefixes();

bool screenshots(const Defaults& settings);
bool installers(const Defaults& settings);

// Pictures/"Ekran Görüntüleri" (named in the UI language at call time).
QString screenshotFolder();
QString downloadsFolder();

// The name alone decides; contents and dates are not looked at.
bool isScreenshot(const QString& fileName);

// At most one pair per file, in input order.
RulePlan plan(const QStringList& files, bool screenshots, bool installers);
RulePlan plan(const QStringList& files, const Defaults& settings); // with the two settings

} // namespace AutoRules
