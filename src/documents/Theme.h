#pragma once

#include <QString>

namespace Slides {

// The five colours of a deck, "RRGGBB" without "#".
struct Theme {
    QString accent; // bars, rules, bullets, big numbers
    QString dark;   // the cover and the dark slides
    QString light;  // the light content slides
    QString ink;    // text on light backgrounds
    QString soft;   // secondary text on dark backgrounds

    // The theme whose words contain `name` (any letter case); the purple
    // default for every other name, the empty one included.
    static Theme named(const QString& name);
};

} // namespace Slides
