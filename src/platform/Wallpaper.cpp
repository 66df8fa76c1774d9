/*
 * Reads the desktop's background picture and colour from GSettings. The constructor picks the
 * schema and keys by desktop name, and each later read goes through that choice; for an unknown
 * desktop it is null and the background stays empty. A stored value is turned into a path, a
 * slideshow into its first picture, and only an existing file is reported.
 */
#include "platform/Wallpaper.h"

#include "platform/GSettingsValue.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include <array>

namespace {

using Source = GSettingsWallpaper::Source;

const Source kGnome{"org.gnome.desktop.background", "picture-uri", "picture-uri-dark", true};
const Source kCinnamon{"org.cinnamon.desktop.background", "picture-uri", nullptr, true};
const Source kMate{"org.mate.background", "picture-filename", nullptr, false};

const Source* sourceFor(const QString& desktop)
{
    static const std::array<std::pair<const char*, const Source*>, 8> desktops{{
        {"gnome", &kGnome},
        {"unity", &kGnome},
        {"ubuntu", &kGnome},
        {"budgie", &kGnome},
        {"pantheon", &kGnome},
        {"x-cinnamon", &kCinnamon},
        {"cinnamon", &kCinnamon},
        {"mate", &kMate},
    }};
    // The variable may list several names, and the first one known wins: "ubuntu:GNOME" is matched
    // at "ubuntu".
    for (const QString& part : desktop.toLower().split(':', Qt::SkipEmptyParts)) {
        for (const auto& [name, source] : desktops) {
            if (part == QLatin1String(name))
                return source;
        }
    }
    return nullptr;
}

// The first picture of a GNOME slideshow description: <file>path</file>,
// or <file><size …>path</size>…</file>.
QString firstSlide(const QString& xmlPath)
{
    QFile file(xmlPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 1 MiB. If the cut or bad XML makes the parser fail, atEnd() turns true and the
    // loop ends.
    QXmlStreamReader xml(file.read(1 << 20));
    bool inFile = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("file")) {
            inFile = true;
        } else if (inFile && xml.isStartElement() && xml.name() == QLatin1String("size")) {
            return xml.readElementText().trimmed();
        } else if (inFile && xml.isCharacters() && !xml.isWhitespace()) {
            return xml.text().toString().trimmed();
        }
    }
    return {};
}

} // namespace

GSettingsWallpaper::GSettingsWallpaper(QString desktop)
    : m_source(sourceFor(desktop.isEmpty() ? qEnvironmentVariable("XDG_CURRENT_DESKTOP") : desktop))
{
}

bool GSettingsWallpaper::available() const
{
    return m_source && GSettingsValue::string(m_source->schema, m_source->pictureKey).has_value();
}

Wallpaper::Background GSettingsWallpaper::current() const
{
    Background background;
    if (!m_source)
        return background;
    const QColor colour(GSettingsValue::string(m_source->schema, "primary-color").value_or(QString()));
    if (colour.isValid())
        background.colour = colour;
    // Comes after the colour, so that a desktop without a picture still reports its plain colour.
    // A missing value is unequal to "none" and goes on.
    if (GSettingsValue::string(m_source->schema, "picture-options") == QLatin1String("none"))
        return background;

    QString value = GSettingsValue::string(m_source->schema, m_source->pictureKey).value_or(QString());
    if (m_source->darkKey && GSettingsValue::string("org.gnome.desktop.interface", "color-scheme") == QLatin1String("prefer-dark")) {
        const QString dark = GSettingsValue::string(m_source->schema, m_source->darkKey).value_or(QString());
        // An empty dark picture keeps the ordinary one.
        if (!dark.isEmpty())
            value = dark;
    }
    QString path = m_source->uri ? QUrl(value).toLocalFile() : value;
    if (path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        path = firstSlide(path);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        background.picture = path;
    return background;
}
