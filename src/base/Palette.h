#pragma once

#include <QColor>

// The colours of the one palette of every panel, and the desktop's standard
// signal colours: values only (no widgets), so that model code that hands out
// coloured figures stays below the views.

// Light lavender text on a deep violet gradient with pink accents.
namespace Palette {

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

} // namespace Palette

// For levels and legends.
namespace SystemColor {

inline QColor green() { return Palette::rgb(0.2, 0.78, 0.35); }
inline QColor yellow() { return Palette::rgb(1.0, 0.8, 0.0); }
inline QColor orange() { return Palette::rgb(1.0, 0.58, 0.0); }
inline QColor cyan() { return Palette::rgb(0.35, 0.78, 0.98); }

} // namespace SystemColor
