#pragma once

#include <QString>

// The monster's saved look as others put it on: the tour tries a colour and
// puts the saved one back, the film starts from the saved one. The looks'
// module implements it.
class Wardrobe {
public:
    virtual ~Wardrobe() = default;
    // The saved skin and look, on the monster.
    virtual void applySavedSkin() = 0;
    // A skin worn for a moment, not stored.
    virtual void tryColour(const QString& skin) = 0;
};
