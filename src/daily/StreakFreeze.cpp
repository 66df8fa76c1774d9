/*
 * Compares the stored Monday with the given one, so a new week frees the freeze without any reset.
 */
#include "daily/StreakFreeze.h"

#include "platform/Defaults.h"

namespace StreakFreeze {

bool available(const Defaults& defaults, const QString& thisMonday)
{
    const std::optional<QString> spent = week.find(defaults);
    return !spent || *spent != thisMonday;
}

} // namespace StreakFreeze
