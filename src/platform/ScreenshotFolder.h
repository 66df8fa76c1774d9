#pragma once

#include "platform/Setting.h"

#include <QString>

#include <optional>

class Defaults;

// The folder where this desktop saves new screenshots, and the name its
// tool gives them where the user chose one. Screenshots carry no mark on
// Linux desktops, so they are known by their names.
class ScreenshotFolder {
public:
    // A folder set here, in the program's own settings, wins over the
    // desktop's (tests and unusual set-ups).
    static constexpr const char* overrideKey = "ekranGoruntusuKlasoru";
    static inline const Setting<QString> overrideSetting{overrideKey, QString()};

    virtual ~ScreenshotFolder() = default;
    // False when no folder can be named.
    virtual bool available() const = 0;
    // Where the next screenshot lands; empty when unavailable. It may not
    // exist yet: GNOME makes its folder at the first screenshot.
    virtual QString folder() const = 0;
    // The fixed beginning of the names the desktop's tool was set to give
    // (empty when the chosen pattern begins with a date); nothing when the
    // tool has no such setting or it was never changed.
    virtual std::optional<QString> namePrefix() const = 0;
};

// In order: the override above, read from the settings handed in; the desktop's own tool (GNOME Shell's
// "Screenshots" folder in the session's language, unless gnome-screenshot
// was given a folder; Spectacle on KDE; xfce4-screenshooter on Xfce; on
// other desktops the first of them that names a folder); Pictures/Screenshots
// when it exists; Pictures; the Desktop. Only local folders count, and
// settings are read as data, never through a shell. Read at each call.
class XdgScreenshotFolder : public ScreenshotFolder {
public:
    // `desktop` as in XDG_CURRENT_DESKTOP; empty: read from there. Without
    // `settings` there is no override.
    explicit XdgScreenshotFolder(QString desktop = {}, const Defaults* settings = nullptr);

    bool available() const override;
    QString folder() const override;
    std::optional<QString> namePrefix() const override;

private:
    struct Choice {
        QString folder;
        std::optional<QString> prefix;
    };
    std::optional<Choice> toolChoice() const;

    QString m_desktop;
    const Defaults* m_settings;
};
