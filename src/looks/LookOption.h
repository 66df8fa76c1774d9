#pragma once

#include <QString>

// One choice within a look category: the id stored in the look and its
// display name in the language in force when the catalogue was read.
struct LookOption {
    QString id;
    QString name;
};
