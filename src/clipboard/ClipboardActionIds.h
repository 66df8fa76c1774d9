#pragma once

// The named actions of the clipboard history's module.
namespace ClipboardActionIds {

inline constexpr const char* copyFromHistory = "copyFromHistory";
inline constexpr const char* toggleClipboard = "toggleClipboard";

} // namespace ClipboardActionIds
