#pragma once

#include "looks/LookCategory.h"
#include "mascot/Look.h"

#include <QList>
#include <QString>

// The fixed vocabulary of looks: eleven categories, three style presets and
// the four tattoo spots. Built anew on every call, so every name follows the
// interface language in force.
namespace LookCatalog {

struct Preset {
    QString id;
    QString name;
    QString emoji;
};

QList<LookCategory> categories();
QList<Preset> presets();
// The look with the preset applied; `costume` becomes "yok" for any id, an
// unknown id changes nothing else, and no preset touches `outfit`.
Look apply(const QString& preset, const Look& look);
// (id, name) of where a tattoo can sit, the belly first.
QList<LookOption> tattooSpots();

} // namespace LookCatalog
