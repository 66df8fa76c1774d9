#pragma once

#include <QString>

#include <functional>

class Prompter;

// The question every risky tool action passes before it acts: what the AI
// wants to do, in a scrolling box, with Deny as the default button (Return)
// and the escape (Esc). Every decision goes to the AI log.
namespace Permission {

// The log keeps this many characters of the detail.
inline constexpr int kLoggedDetail = 300;

// True when the user allowed. Where no dialog can be shown the answer is no.
bool confirm(Prompter& prompter, const std::function<void(const QString&)>& log, const QString& title,
             const QString& reason, const QString& detail);

} // namespace Permission
