#pragma once

#include <QColor>
#include <QString>

#include <optional>

// What the desktop shows behind its icons.
class Wallpaper {
public:
    struct Background {
        QString picture;              // an existing picture file; empty when none
        std::optional<QColor> colour; // the plain colour around or instead of it
        bool operator==(const Background&) const = default;
    };

    virtual ~Wallpaper() = default;
    // False when this desktop's background cannot be read.
    virtual bool available() const = 0;
    // Both parts empty when unknown. Cheap: read at each call.
    virtual Background current() const = 0;
};

// The desktops that keep their background in GSettings: GNOME and its
// relatives (the dark-style picture when the dark style is on), Cinnamon
// and MATE. A slideshow description stands for its first picture.
class GSettingsWallpaper : public Wallpaper {
public:
    // `desktop` as in XDG_CURRENT_DESKTOP; empty: read from there.
    explicit GSettingsWallpaper(QString desktop = {});

    bool available() const override;
    Background current() const override;

    struct Source {
        const char* schema;
        const char* pictureKey;
        const char* darkKey; // nullptr: no dark-style picture
        bool uri;            // the key holds a URI, not a path
    };

private:
    const Source* m_source = nullptr;
};
