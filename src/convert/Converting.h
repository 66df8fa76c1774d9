#pragma once

#include "convert/Converter.h"

#include <QList>
#include <QUrl>

// A conversion asked for by another module (a voice command, the screenshot
// PDF offer): the converter's own flow, the monster chewing and the place
// card after. The converter's module implements it.
class Converting {
public:
    virtual ~Converting() = default;
    virtual void convert(const QList<QUrl>& urls, const Converter::Target& target) = 0;
};
