#pragma once

#include <QColor>
#include <QString>

// The look of the overlays beside the monster (the convert ring and the two
// cards): their palette, and each conversion target's accent and symbol.
class RingLook {
public:
    RingLook() = delete;

    static QColor ink();   // dark text
    static QColor soft();  // secondary text; the accent of unknown targets
    static QColor paper(); // card and bubble surface
    static QColor lilac(); // pale fill

    // By a target's `ext`, compared exactly.
    static QColor accent(const QString& ext);
    // The symbol's name (see glyph()).
    static QString symbol(const QString& ext);
    // A symbol as text that every desktop's fonts draw.
    static QString glyph(const QString& symbol);
};
