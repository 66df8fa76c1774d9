/*
 * Holds the table of colour schemes and resolves an id to one of them. The stored id is looked up
 * in a list built afresh for the call, so the skin's name follows the current language while its
 * id stays the same.
 */
#include "looks/Skin.h"

#include "base/Lang.h"
#include "platform/Defaults.h"

// Channels run from 0 to 1, and the colour is fully opaque.
QColor Skin::rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), 1.0f);
}

QList<Skin> Skin::all()
{
    return {
        {QStringLiteral("mor"), L("Mor", "Purple"), rgb(0.47, 0.33, 0.93), rgb(0.76, 0.68, 1.0)},
        {QStringLiteral("nane"), L("Nane", "Mint"), rgb(0.24, 0.70, 0.58), rgb(0.74, 0.95, 0.86)},
        {QStringLiteral("seker"), L("Pamuk Şeker", "Cotton Candy"), rgb(0.95, 0.45, 0.70), rgb(1.0, 0.82, 0.91)},
        {QStringLiteral("okyanus"), L("Okyanus", "Ocean"), rgb(0.20, 0.48, 0.95), rgb(0.66, 0.85, 1.0)},
        {QStringLiteral("mandalina"), L("Mandalina", "Tangerine"), rgb(1.0, 0.55, 0.18), rgb(1.0, 0.86, 0.62)},
        {QStringLiteral("gece"), L("Gece", "Night"), rgb(0.20, 0.20, 0.33), rgb(0.52, 0.54, 0.74)},
        {QStringLiteral("kar"), L("Kar Tanesi", "Snowflake"), rgb(0.86, 0.88, 0.95), rgb(1.0, 1.0, 1.0)},
    };
}

Skin Skin::find(const std::optional<QString>& id)
{
    const QList<Skin> skins = all();
    if (id) {
        for (const Skin& s : skins)
            if (s.id == *id)
                return s;
    }
    // The fallback goes by position: the table must not be empty, and moving another skin to the
    // front would change the fallback. The list is local, so a copy is returned.
    return skins.first();
}

Skin Skin::stored(const Defaults& settings)
{
    return find(setting.read(settings));
}

QStringList Skin::remarks() const
{
    return {L("Yeni rengim: \\(name)! Nasıl olmuşum?", "New color: \\(name)! How do I look?", {name}),
            L("\\(name) bana çok yakıştı, değil mi?", "\\(name) really suits me, right?", {name})};
}
