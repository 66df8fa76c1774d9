#pragma once

// The named actions of the chat's module.
namespace ChatActionIds {

inline constexpr const char* memory = "memory";
inline constexpr const char* openMemory = "openMemory";
inline constexpr const char* financeBrief = "financeBrief";

} // namespace ChatActionIds
