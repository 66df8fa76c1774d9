#pragma once

#include "ui/Belly.h"

// The accent colour of each hub page; pages hand theirs to PanelCard and
// PanelHeader.
namespace Accent {

inline QColor chat() { return Belly::tongue(); }
inline QColor ai() { return Belly::tongue(); }
inline QColor machine() { return Belly::tongue(); }
inline QColor look() { return Belly::tongue(); }
inline QColor belly() { return Belly::tongue(); }
inline QColor second() { return Belly::lavender(); }

} // namespace Accent
