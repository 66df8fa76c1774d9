#pragma once

#include "platform/Setting.h"

// Switches of desk automation, read by the menu and the settings page.
namespace DeskKeys {

inline constexpr const char* screenshotsKey = "ekranGoruntusuYe";    // eat new screenshots
inline constexpr const char* autoModeKey = "otomatikMod";            // saved mode run on new screenshots (text)
inline constexpr const char* downloadsKey = "indirilenIzle";         // watch Downloads
inline constexpr const char* sweepKey = "indirilenTemizligi";        // remind to sweep Downloads
inline constexpr const char* sweepLastKey = "sonIndirilenTemizligi"; // when the last sweep ran (a date)
inline constexpr const char* videoHideKey = "videodaSaklan";         // step aside during videos
inline constexpr const char* presentAutoKey = "sunumOtomatik";       // present mode when sharing the screen
inline constexpr const char* presentResetKey = "sunumOtomatikSifirlandi";
// Programs that share the screen beside the known ones (a list of executable names).
inline constexpr const char* shareProgramsKey = "sunumPaylasimProgramlari";

inline constexpr Setting<bool> screenshots{screenshotsKey, true};
inline constexpr Setting<bool> downloads{downloadsKey, false};
inline constexpr Setting<bool> sweep{sweepKey, true};
inline constexpr Setting<bool> videoHide{videoHideKey, true};
inline constexpr Setting<bool> presentAuto{presentAutoKey, false};
inline constexpr Setting<bool> presentReset{presentResetKey, false};
inline const Setting<QString> autoMode{autoModeKey, QString()};
inline const Setting<QStringList> sharePrograms{shareProgramsKey, QStringList()};
inline constexpr Setting<double> sweepLast{sweepLastKey, 0.0};

} // namespace DeskKeys
