#pragma once

// Build-time switches, compiled in; nothing changes them at run time.
namespace Features {
inline constexpr bool ai = NOMLET_FEATURE_AI;
} // namespace Features
