#pragma once

#include "platform/Setting.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class Defaults;

// When the routine ticks act: the ten-minute life tick (morning summary,
// the weekly Downloads reminder, hunger) and the minute's rules tick
// (the scheduled tidy, the daily automatic rules). Decisions only; the
// module carries them out.
namespace Routine {

enum class Life { nothing, summary, downloadsReminder, hunger };

// What the life tick reads besides the clock and the settings.
struct LifeFacts {
    bool aiReady = false;
    bool chatBusy = false;
    bool focus = false;
    bool presentMode = false;
    bool hidden = false;
    bool cardShown = false;        // the question card
    bool canOfferSweep = false;    // the Downloads sweep offer exists
    std::optional<QDateTime> lastHunger;
};

Life lifeTick(const QDateTime& now, const Defaults& settings, const LifeFacts& facts);

enum class Rules { nothing, scheduledTidy, dailyRules };

// `busy`: present mode, hidden, a focus period or a nap.
Rules rulesTick(const QDateTime& now, const Defaults& settings, bool scripted, bool busy);

// The morning summary's request, the same in every language.
QString summaryRequest();
QStringList hungerLines();

// Seconds since 2001-01-01 UTC, as the settings keep dates.
std::optional<QDateTime> storedDate(const Defaults& settings, const Setting<double>& date);
void storeDate(Defaults& settings, const Setting<double>& date, const QDateTime& when);

inline constexpr qint64 kSweepEveryS = 604800;
inline constexpr qint64 kHungryAfterS = 18000;
inline constexpr qint64 kHungerEveryS = 10800;

} // namespace Routine
