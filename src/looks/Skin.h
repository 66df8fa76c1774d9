#pragma once

#include "platform/Setting.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Defaults;

// One of the seven colour schemes of the monster: the body fur's colour and
// the belly patch's. The first ("mor") is the monster's built-in violet and
// the fallback everywhere.
struct Skin {
    // The settings key of the chosen skin's id.
    static constexpr const char* key = "gorunum";
    static inline const Setting<QString> setting{key, QStringLiteral("mor")};

    QString id;
    QString name; // in the language in force when the list was built
    QColor body;
    QColor belly;

    bool operator==(const Skin&) const = default;

    static QColor rgb(double red, double green, double blue);
    static QList<Skin> all();
    // The skin with this id; the first skin for none, "" or an unknown id.
    static Skin find(const std::optional<QString>& id);
    // The skin stored in the settings, resolved as `find` does.
    static Skin stored(const Defaults& settings);
    // The two remarks on a new colour, this skin's name inserted.
    QStringList remarks() const;
};
