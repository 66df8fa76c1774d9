#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Opens files and addresses with the user's applications, and shows a file
// in the file manager.
class Opener {
public:
    enum class Action { open, reveal };

    virtual ~Opener() = default;
    virtual bool available() const = 0;
    // False when nothing on this desktop opens `url` (or it is gone).
    virtual bool open(const QUrl& url) = 0;
    // Shows `path` selected in the file manager, else opens its folder.
    virtual bool reveal(const QString& path) = 0;
    // Shows all of `paths` selected in one view of the file manager, else
    // opens the folder of the first; false when none of them is there.
    virtual bool revealAll(const QStringList& paths) = 0;

    // Told when the desktop has no program for what was to be opened or
    // shown, or the program it chose failed at once (also after open or
    // reveal returned). Not told of an item that is gone.
    std::function<void(const QUrl& url, Action action)> onFailed;

protected:
    void failed(const QUrl& url, Action action) const
    {
        if (onFailed)
            onFailed(url, action);
    }
};

// The desktop's own handlers through xdg-open, and the file manager's
// org.freedesktop.FileManager1 D-Bus service. A local file is handed over
// only when the desktop associates a program with its type (or a parent
// type): some set-ups of xdg-open report success without one. A web
// address goes to xdg-open as it is, which falls back to a browser.
class DesktopOpener : public Opener {
public:
    DesktopOpener();
    // Asks the file manager on `bus` instead of the session bus.
    explicit DesktopOpener(const QDBusConnection& bus);
    ~DesktopOpener() override;

    // xdg-open is installed.
    bool available() const override;
    bool open(const QUrl& url) override;
    bool reveal(const QString& path) override;
    bool revealAll(const QStringList& paths) override;

    // The program the desktop opens files of `mimeType` with (a desktop
    // file's name), trying its parent types too; empty when there is none.
    static QString programFor(const QString& mimeType);

    // An xdg-open that fails later than this after it started is a program
    // that ran and ended: not reported. Generous: on a busy machine
    // xdg-open's own look-ups take tens of seconds.
    static constexpr int kLateMs = 60000;

private:
    bool openLocal(const QString& path, const QUrl& url, Action action);
    bool launch(const QString& target, const QUrl& url, Action action);

    QDBusConnection m_bus;
    // Ends the connections of xdg-open children still running when the
    // opener goes; the children themselves run on.
    QObject m_context;
};
