#pragma once

#include "Slide.h"
#include "Theme.h"

#include <QSizeF>
#include <QString>

#include <optional>

namespace Slides {

// The complete part of one content slide: the design its layout key picks,
// falling back to the bullet list where a design has nothing to draw.
// `imageSize` is the pixel size of the slide's converted picture, present
// only when that picture is the slide's "rId2"; `number` is shown in the
// footer of the light designs (the cover is slide 1). No design shows the
// deck title. Every slide is accepted.
QString contentXML(const Slide& slide, const Theme& theme, std::optional<QSizeF> imageSize, int number,
                   const QString& deckTitle);

} // namespace Slides
