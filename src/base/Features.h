#pragma once

// Build-time switches, compiled in; nothing changes them at run time.
namespace Features {
inline constexpr bool ai = NOMLET_FEATURE_AI;
// Published releases are numbered above this floor (the update check's rule);
// what only tests may open stays shut in them.
inline constexpr bool release = NOMLET_BUILD_NUMBER > 200'000'000'000LL;
} // namespace Features
