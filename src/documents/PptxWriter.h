#pragma once

#include "OfficePackage.h"
#include "Slide.h"
#include "Theme.h"

#include "platform/Result.h"

#include <QList>
#include <QString>

namespace Slides {

// A deck as one presentation: a cover from the title, subtitle, theme and
// an optional cover photo, then one slide per deck slide, with a notes page
// where it has speaker notes. Pictures are re-encoded as JPEG; one that
// cannot be read is left out and the deck is written without it.
OfficePackage pptxPackage(const QString& title, const QString& subtitle, const QList<Slide>& slides,
                          const Theme& theme, const QString& coverImage = {}, const QString& coverCredit = {});

// Writes the deck as `stem`.pptx in `folder`, at the next free name when that
// is taken (nothing is ever replaced); the path written, or why not.
Result<QString> writePPTX(const QString& title, const QString& subtitle, const QList<Slide>& slides,
                          const Theme& theme, const QString& folder, const QString& stem,
                          const QString& coverImage = {}, const QString& coverCredit = {});

} // namespace Slides
