#pragma once

// The named actions of the onboarding modules: the tour, the welcome and
// the terms, and the feedback form.
namespace OnboardingActionIds {

inline constexpr const char* tour = "tour";
inline constexpr const char* replayTour = "replayTour";
inline constexpr const char* startTutorial = "startTutorial";
inline constexpr const char* openWelcome = "openWelcome";
inline constexpr const char* askTermsIfNeeded = "askTermsIfNeeded";
inline constexpr const char* feedback = "feedback";
inline constexpr const char* openFeedback = "openFeedback";

} // namespace OnboardingActionIds
