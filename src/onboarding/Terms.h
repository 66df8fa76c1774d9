#pragma once

#include "platform/Prompter.h"
#include "platform/Setting.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class Defaults;
class Opener;

// Consent to the privacy policy and the terms of use, asked at launch until
// the current version of the terms is accepted; and the name the user wants
// to be called by.
namespace Terms {

inline constexpr const char* acceptedKey = "sartlarKabul";
inline const Setting<QString> acceptedSetting{acceptedKey, QString()};
// Only this exact text counts as consent.
inline constexpr const char* version = "2026-10";

bool accepted(const Defaults& settings);

// The alert, in the interface language: accept, read, quit. A build
// without the AI says nothing of the AI's service.
Prompter::Alert alert(bool ai);

// The privacy page, then the terms page: files shipped with the program.
QList<QUrl> pages();

// Asks until the user accepts (true) or quits. `quit` asks the program to
// end and says whether it will; when it will not, the question comes back.
bool askIfNeeded(Defaults& settings, Prompter& prompter, Opener& opener, const std::function<bool()>& quit,
                 bool ai);

// The stored name without blanks and tabs at either end (line breaks stay),
// cut to Monster::kMaxNameLength; empty when none is stored.
QString userName(const Defaults& settings);

} // namespace Terms
