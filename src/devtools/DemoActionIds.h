#pragma once

// The named actions of the demo film's module.
namespace DemoActionIds {

inline constexpr const char* recordDemo = "recordDemo";

} // namespace DemoActionIds
