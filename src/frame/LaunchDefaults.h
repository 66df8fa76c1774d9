#pragma once

#include "base/Lang.h"
#include "platform/Setting.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>

#include <optional>

class Defaults;

// Settings the frame itself owns and the placement of the monster window.
// Each subsystem declares its own keys and defaults.
namespace LaunchDefaults {

inline constexpr const char* soundKey = "ses";
inline constexpr const char* talkKey = "konusma";
inline constexpr const char* frameKey = "pencere";
inline constexpr const char* frameGrownKey = "cerceve2";
inline constexpr const char* nameKey = "otomatikAd"; // names files with the AI
inline constexpr const char* setUpKey = "kurulumTamam";
inline constexpr const char* greetDayKey = "selamGunu";
inline constexpr const char* userNameKey = "kullaniciAdi";

inline constexpr Setting<bool> sound{soundKey, true};
inline constexpr Setting<bool> talk{talkKey, true};
inline constexpr Setting<bool> autoName{nameKey, false};
inline const Setting<QString> userName{userNameKey, QString()};
inline const Setting<QString>& language = Lang::setting;
inline const Setting<QString> frame{frameKey, QString()}; // the window's frame, as `rectText` writes it
inline constexpr Setting<bool> frameGrown{frameGrownKey, false};
inline constexpr Setting<bool> setUp{setUpKey, false};
inline const Setting<QString> greetDay{greetDayKey, QString()};

inline constexpr int kSide = 204;
inline constexpr int kRightMargin = 24;
inline constexpr int kBottomMargin = 16;
inline constexpr int kMinWidth = 90;

// "{{x, y}, {w, h}}"; an unreadable text gives an empty rectangle.
QString rectText(const QRect& rect);
QRect parseRect(const QString& text);

// The monster's place when nothing usable is saved: bottom right of the
// visible area, 24 px from the right and 16 px above the bottom.
QRect defaultFrame(const QRect& visible);

// The frame to open the monster window at. `mainVisible` is the main
// screen's available area (none: 1280 × 800 at the origin), `screens` the
// available areas of all screens. Marks "cerceve2"; a frame grown from the
// older, smaller window is stored so that it is grown only once.
QRect placeWindow(Defaults& defaults, const std::optional<QRect>& mainVisible, const QList<QRect>& screens);
// The frame placeWindow gives, found without writing anything: for a second
// reader of the settings file, whose writes would come out of date.
QRect findWindow(const Defaults& defaults, const std::optional<QRect>& mainVisible, const QList<QRect>& screens);

} // namespace LaunchDefaults
