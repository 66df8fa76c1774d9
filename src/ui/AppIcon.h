#pragma once

#include <QIcon>

// The program's own icon: the monster as the renderer draws it, shipped in
// the resources folder. Empty when that folder cannot be found.
class AppIcon {
public:
    static QIcon icon();
    // The file the icon is read from.
    static QString file();
};
