#pragma once

#include "ui/Panel.h"

// The accent colour of each hub page; pages hand theirs to PanelCard and
// PanelHeader.
namespace Accent {

inline QColor chat() { return Palette::tongue(); }
inline QColor ai() { return Palette::tongue(); }
inline QColor machine() { return Palette::tongue(); }
inline QColor look() { return Palette::tongue(); }
inline QColor belly() { return Palette::tongue(); }
inline QColor second() { return Palette::lavender(); }

} // namespace Accent
