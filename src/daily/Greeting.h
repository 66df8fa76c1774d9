#pragma once

#include "daily/Job.h"

#include <QList>
#include <QString>

#include <optional>

// The once-a-day greeting's text, put together from what the day holds.
namespace Greeting {

struct Facts {
    int missed = 0; // days missed before today's check-in
    int hour = 0;   // local
    QString userName;
    bool freezeUsed = false;
    int streak = 0;
    bool ai = false;
    QList<Job> todaysJobs; // earliest first
    bool morningSummary = false;
    std::optional<int> desktopItems; // none: the Desktop could not be read
    int bellyFiles = 0;
    bool careOn = false;
    std::optional<QString> morningLine;
    bool loginJustEnabled = false;
};

struct Text {
    QString text;
    bool desktop = false; // it offers to tidy the Desktop
};

// More than this many items on the Desktop is worth a word.
inline constexpr int kCrowdedDesktop = 14;

Text compose(const Facts& facts);

} // namespace Greeting
