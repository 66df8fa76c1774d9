#pragma once

// The named actions of the privacy module.
namespace PrivacyActionIds {

inline constexpr const char* privacy = "privacy";
inline constexpr const char* openPrivacy = "openPrivacy";

} // namespace PrivacyActionIds
