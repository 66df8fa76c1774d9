#pragma once

#include "ui/Belly.h"

// The desktop's standard signal colours, for levels and legends. Colours
// only, so model code may use them too.
namespace SystemColor {

inline QColor green() { return Belly::rgb(0.2, 0.78, 0.35); }
inline QColor yellow() { return Belly::rgb(1.0, 0.8, 0.0); }
inline QColor orange() { return Belly::rgb(1.0, 0.58, 0.0); }
inline QColor cyan() { return Belly::rgb(0.35, 0.78, 0.98); }

} // namespace SystemColor
