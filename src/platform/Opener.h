#pragma once

#include <QString>
#include <QUrl>

// Opens files and addresses with the user's applications, and shows a file
// in the file manager.
class Opener {
public:
    virtual ~Opener() = default;
    virtual bool available() const = 0;
    virtual bool open(const QUrl& url) = 0;
    // Shows `path` selected in the file manager, else opens its folder.
    virtual bool reveal(const QString& path) = 0;
};

// The desktop's own handlers (xdg-open through QDesktopServices) and the
// file manager's org.freedesktop.FileManager1 D-Bus service.
class DesktopOpener : public Opener {
public:
    // There is a GUI application, so the desktop services can be reached.
    bool available() const override;
    bool open(const QUrl& url) override;
    bool reveal(const QString& path) override;
};
