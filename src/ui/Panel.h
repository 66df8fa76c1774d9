#pragma once

#include "base/Palette.h"

// The panel kit's sizes beside the palette's colours (base/Palette.h).
namespace Panel {

// In device-independent pixels.
inline constexpr double kCardWidth = 456;
inline constexpr double kCardPadding = 18;
inline constexpr double kCardMargin = 12;
inline constexpr double kCardRadius = 20;
inline constexpr double kPanelGlowRadius = 340;
inline constexpr double kCardGlowRadius = 300;
inline constexpr double kFlowSpacing = 6;

} // namespace Panel
