#pragma once

#include "convert/Converter.h"

#include <QList>
#include <QUrl>

// A conversion asked for by another module (a voice command, the screenshot
// PDF offer): the converter's own flow, the monster chewing and the place
// card after; and the drop that eats files instead, which closes the ring
// their drag opened. The converter's module implements it.
class Converting {
public:
    virtual ~Converting() = default;
    virtual void convert(const QList<QUrl>& urls, const Converter::Target& target) = 0;
    virtual void droppedOnMonster() = 0;
};
