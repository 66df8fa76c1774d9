#pragma once

#include <QString>

// The folder where this desktop saves new screenshots. Screenshots carry
// no mark on Linux desktops, so they are known by their names.
class ScreenshotFolder {
public:
    virtual ~ScreenshotFolder() = default;
    // False when no such folder exists.
    virtual bool available() const = 0;
    // Its path; empty when unavailable.
    virtual QString folder() const = 0;
};

// GNOME and KDE save into a "Screenshots" folder (GNOME's name in the
// session's language) inside the XDG Pictures folder, the other tools into
// Pictures itself. Read at each call: cheap, and a folder made by the first
// screenshot is found at once.
class XdgScreenshotFolder : public ScreenshotFolder {
public:
    bool available() const override;
    QString folder() const override;
};
