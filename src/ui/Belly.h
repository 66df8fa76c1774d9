#pragma once

#include <QColor>

// The one palette of every panel: light lavender text on a deep violet
// gradient with pink accents. Colours only (no widgets), so model code may
// use them too.
namespace Belly {

inline QColor rgb(double r, double g, double b, double a = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

inline QColor top() { return rgb(0.2, 0.11, 0.4); }       // upper end of the panel gradient
inline QColor bottom() { return rgb(0.11, 0.06, 0.24); }  // lower end; dark text on pink buttons
inline QColor ink() { return rgb(0.93, 0.9, 1.0); }       // main text, card titles
inline QColor muted() { return rgb(0.72, 0.66, 0.9); }    // secondary text, group titles
inline QColor lavender() { return rgb(0.76, 0.68, 1.0); } // second accent, background glow
inline QColor tongue() { return rgb(1.0, 0.5, 0.6); }     // main accent
inline QColor surface() { return rgb(1, 1, 1, 0.08); }    // light translucent surface
inline QColor well() { return rgb(0, 0, 0, 0.2); }        // dark translucent inset

// Sizes of the panel kit, in device-independent pixels.
inline constexpr double kCardWidth = 456;
inline constexpr double kCardPadding = 18;
inline constexpr double kCardMargin = 12;
inline constexpr double kCardRadius = 20;
inline constexpr double kPanelGlowRadius = 340;
inline constexpr double kCardGlowRadius = 300;
inline constexpr double kFlowSpacing = 6;

} // namespace Belly
