/*
 * Gives the action names one shared spelling, so that code using these constants can't differ by a
 * typing error.
 */
#pragma once

// The named actions of desk automation's module.
namespace DeskActionIds {

// Each value is spelled exactly like its constant; keep the two alike when adding one.
inline constexpr const char* togglePresent = "togglePresent";
inline constexpr const char* togglePresentAuto = "togglePresentAuto";
inline constexpr const char* toggleSweepReminder = "toggleSweepReminder";
inline constexpr const char* toggleVideoHide = "toggleVideoHide";
inline constexpr const char* sweepDownloadsNow = "sweepDownloadsNow";
inline constexpr const char* offerDownloadsSweep = "offerDownloadsSweep";
inline constexpr const char* remindDownloadsSweep = "remindDownloadsSweep";
inline constexpr const char* pickRuleFolder = "pickRuleFolder";
inline constexpr const char* clearRules = "clearRules";

} // namespace DeskActionIds
