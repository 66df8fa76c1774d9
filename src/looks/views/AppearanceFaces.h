#pragma once

#include "looks/Skin.h"

#include <QString>

#include <functional>
#include <optional>

class MonsterPreview;
class PaintedButton;
class QWidget;

// The painted controls of the appearance page. Each reads what it shows
// (selected or not, the skin) through a function at paint time, so the page
// only asks them to repaint.
namespace AppearanceFaces {

using Selected = std::function<bool()>;

// The resource path of a catalogue icon name.
QString symbol(const QString& icon);

// 210 high, as wide as the page: a glow in the skin's colour, a ground
// shadow, the preview standing on the bottom edge and the skin's chip.
QWidget* previewArea(MonsterPreview* preview, std::function<Skin()> skin);
// A 30-point circle with a symbol, for the header.
PaintedButton* roundButton(const QString& icon, const QString& tooltip);
// A skin's mini monster, ringed while selected.
PaintedButton* swatch(const Skin& skin, Selected selected);
PaintedButton* categoryChip(const QString& icon, const QString& title, Selected selected);
PaintedButton* optionTile(const QString& name, Selected selected);
PaintedButton* spotChip(const QString& name, Selected selected);
// A saved-avatar slot (`number` from 1): a plus when empty, else the mini
// monster of `skin`; highlighted while current.
PaintedButton* slotTile(int number, std::function<std::optional<Skin>()> skin, Selected current);

} // namespace AppearanceFaces
