#pragma once

#include "Slide.h"

#include "platform/Result.h"

#include <QList>
#include <QString>

namespace Slides {

// The built-in sample deck: one slide of every layout, about the oceans.
struct SampleDeck {
    QString title;
    QString subtitle;
    QList<Slide> slides;
};
SampleDeck sample();

// Writes the sample in the ocean theme as "ornek-sunum.pptx" in `folder`, at
// the next free name when that is taken; the path written, or why not.
Result<QString> writeSample(const QString& folder);

} // namespace Slides
