#pragma once

// The named actions of the frame's modules and of the root, and those of
// modules above the frame that the frame binds itself (a key, a shortcut) or
// that a lower module runs. Every menu item, key, shortcut, button and voice
// command names its action by one of these constants.
namespace FrameActionIds {

inline constexpr const char* toggleBelly = "toggleBelly";
inline constexpr const char* openSettings = "openSettings";
inline constexpr const char* toggleTalkPanel = "toggleTalkPanel";
inline constexpr const char* downloadUpdate = "downloadUpdate";
inline constexpr const char* update = "update";
inline constexpr const char* toggleLogin = "toggleLogin";
inline constexpr const char* quit = "quit";
inline constexpr const char* becomeVisible = "becomeVisible";
inline constexpr const char* spitLast = "spitLast";

} // namespace FrameActionIds
