#pragma once

#include "platform/Setting.h"

// Switches and records of daily life. The companion, the care records and
// the jobs keep their own keys beside them.
namespace DailyKeys {

inline constexpr const char* careKey = "halHatirSor";          // care check-ins
inline constexpr const char* loginSetKey = "girisAyarlandi";   // the first run's login item was tried
inline constexpr const char* morningKey = "sabahOzeti";        // morning market summary
inline constexpr const char* lastSummaryKey = "sonOzet";       // the day of the last summary request
inline constexpr const char* rulesLastKey = "otomatikKuralSon"; // the last daily run of the automatic rules

inline constexpr Setting<bool> care{careKey, true};
inline constexpr Setting<bool> loginSet{loginSetKey, false};
inline constexpr Setting<bool> morning{morningKey, false};
inline const Setting<QString> lastSummary{lastSummaryKey, QString()};
inline constexpr Setting<double> rulesLast{rulesLastKey, 0.0};

} // namespace DailyKeys
