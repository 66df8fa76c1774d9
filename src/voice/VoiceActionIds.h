#pragma once

// The named actions of the voice's module: push-to-talk, held on its key.
namespace VoiceActionIds {

inline constexpr const char* startPushToTalk = "startPushToTalk";
inline constexpr const char* endPushToTalk = "endPushToTalk";

} // namespace VoiceActionIds
