/*
 * Works out where the desktop saves new screenshots and how their names begin, by reading settings
 * of the program, of GSettings and of KDE and Xfce files. The desktop's name picks which tool is
 * asked; an unknown desktop has the tools tried in turn. Folder values from settings pass through
 * one filter that turns them into clean absolute local paths or drops them. The folder lookup goes
 * from the override to the tool to existing standard folders, while the name prefix comes from the
 * tool alone. Nothing is cached, so a changed setting counts at the next call.
 */
#include "platform/ScreenshotFolder.h"

#include "platform/Defaults.h"
#include "platform/GSettingsValue.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <libintl.h>

namespace {

bool isFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

// A folder setting as a local path: a file URL on this machine, an absolute
// path, or one below "~". Anything else (another machine, a relative path)
// is no folder of ours.
std::optional<QString> localFolder(const QString& value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QString path;
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(text);
        if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
            return std::nullopt;
        path = url.toLocalFile();
    } else if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/"))) {
        // mid(1) keeps the slash, so "~/Shots" becomes the home path plus "/Shots". "~other/Shots"
        // does not come this way and is dropped below as relative.
        path = Paths::home() + text.mid(1);
    } else {
        path = text;
    }
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    return QDir::cleanPath(path);
}

QString configHome()
{
    const QString value = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset or relative value falls back to ".config" in the home folder.
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : Paths::home() + "/.config";
}

// One value of a KDE or Xfce settings file: "[Group]" headers, "key=value"
// lines; keys before any header belong to the group "". Entries that ask
// for shell expansion ("key[$e]=") are not read.
std::optional<QString> rcValue(const QString& file, const QString& group, const QString& key)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString current;
    std::optional<QString> found;
    // Reads at most 1 MiB (1 << 20 bytes); a key beyond that is not found.
    const QList<QByteArray> lines = in.read(1 << 20).split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // Skips lines without "=" and lines with nothing before it.
        if (eq <= 0 || current != group)
            continue;
        // The search goes on after a match, so the last of several equal keys wins. The split is
        // at the first "=", so "a=b=c" gives "b=c" for "a". An empty value is found as empty text,
        // unlike a missing key.
        if (line.left(eq).trimmed() == key)
            found = line.mid(eq + 1).trimmed();
    }
    return found;
}

// What a name pattern keeps fixed before its first date or counter field.
QString fixedBeginning(const QString& pattern)
{
    qsizetype end = pattern.size();
    // The earlier of the two marks ends the text: "Shot_<yyyy>" and "Shot_%Y" both give "Shot_",
    // "%Y_Shot" gives an empty text, and a pattern without marks is returned whole.
    for (const QChar mark : {QLatin1Char('<'), QLatin1Char('%')}) {
        const qsizetype at = pattern.indexOf(mark);
        if (at >= 0)
            end = std::min(end, at);
    }
    return pattern.left(end);
}

QString shellScreenshots()
{
    // GNOME Shell names the folder in the session's language.
    return Paths::pictures() + '/' + QString::fromUtf8(dgettext("gnome-shell", "Screenshots"));
}

std::optional<QString> gnomeScreenshot()
{
    // An unset key becomes an empty text, which localFolder() turns into nothing.
    return localFolder(GSettingsValue::string("org.gnome.gnome-screenshot", "auto-save-directory").value_or(QString()));
}

// Spectacle before Plasma 6 kept "[Save]", since then "[ImageSave]".
std::optional<QString> spectacle(std::optional<QString>* prefix)
{
    const QString file = configHome() + "/spectaclerc";
    std::optional<QString> pattern = rcValue(file, "ImageSave", "imageFilenameTemplate");
    if (!pattern)
        pattern = rcValue(file, "Save", "saveFilenameFormat");
    // Set independently of the folder: `*prefix` can be filled even when the function returns
    // nothing, and namePrefix() relies on that.
    if (pattern)
        *prefix = fixedBeginning(*pattern);
    std::optional<QString> folder = rcValue(file, "ImageSave", "imageSaveLocation");
    if (!folder)
        folder = rcValue(file, "Save", "defaultSaveLocation");
    return folder ? localFolder(*folder) : std::nullopt;
}

std::optional<QString> xfceScreenshooter()
{
    // The empty group selects keys that stand before any "[Group]" header.
    const std::optional<QString> folder = rcValue(configHome() + "/xfce4/xfce4-screenshooter", QString(),
                                                  "screenshot_dir");
    return folder ? localFolder(*folder) : std::nullopt;
}

bool isDesktop(const QString& desktops, const char* name)
{
    // Compares whole parts of the colon-separated list, so "ubuntu:GNOME" matches "GNOME".
    for (const QString& part : desktops.split(':', Qt::SkipEmptyParts))
        if (part.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// The variable is read once, here, while the settings are read at each call. `settings` is not
// owned and must outlive this object.
XdgScreenshotFolder::XdgScreenshotFolder(QString desktop, const Defaults* settings)
    : m_desktop(desktop.isEmpty() ? qEnvironmentVariable("XDG_CURRENT_DESKTOP") : std::move(desktop))
    , m_settings(settings)
{
}

std::optional<XdgScreenshotFolder::Choice> XdgScreenshotFolder::toolChoice() const
{
    std::optional<QString> prefix;
    // GNOME gives a choice in every case, as the shell's folder stands in for a missing setting.
    // KDE and Xfce give none without a usable folder, and the other tools are then not tried.
    if (isDesktop(m_desktop, "GNOME"))
        return Choice{gnomeScreenshot().value_or(shellScreenshots()), std::nullopt};
    if (isDesktop(m_desktop, "KDE")) {
        const std::optional<QString> folder = spectacle(&prefix);
        return folder ? std::optional<Choice>(Choice{*folder, prefix}) : std::nullopt;
    }
    if (isDesktop(m_desktop, "XFCE")) {
        const std::optional<QString> folder = xfceScreenshooter();
        return folder ? std::optional<Choice>(Choice{*folder, std::nullopt}) : std::nullopt;
    }
    if (const std::optional<QString> folder = gnomeScreenshot())
        return Choice{*folder, std::nullopt};
    if (const std::optional<QString> folder = spectacle(&prefix))
        return Choice{*folder, prefix};
    if (const std::optional<QString> folder = xfceScreenshooter())
        return Choice{*folder, std::nullopt};
    return std::nullopt;
}

bool XdgScreenshotFolder::available() const
{
    return !folder().isEmpty();
}

QString XdgScreenshotFolder::folder() const
{
    if (m_settings) {
        // The override and the tool's folder are returned without checking that they exist; only
        // the fallbacks further down are checked.
        if (const std::optional<QString> chosen = localFolder(overrideSetting.read(*m_settings)))
            return *chosen;
    }
    if (const std::optional<Choice> tool = toolChoice())
        return tool->folder;
    const QString pictures = Paths::pictures();
    // The translated name goes first. Without a translation dgettext() returns its argument, and
    // both entries are the same.
    for (const QString& name : {QString::fromUtf8(dgettext("gnome-shell", "Screenshots")), QStringLiteral("Screenshots")}) {
        if (isFolder(pictures + '/' + name))
            return pictures + '/' + name;
    }
    if (isFolder(pictures))
        return pictures;
    const QString desktop = Paths::desktop();
    return isFolder(desktop) ? desktop : QString();
}

std::optional<QString> XdgScreenshotFolder::namePrefix() const
{
    if (const std::optional<Choice> tool = toolChoice())
        return tool->prefix;
    // Spectacle's pattern counts wherever it saves.
    if (isDesktop(m_desktop, "KDE")) {
        // Reached when no usable folder is set, where toolChoice() gives nothing and would lose
        // the prefix. The returned folder is ignored on purpose.
        std::optional<QString> prefix;
        spectacle(&prefix);
        return prefix;
    }
    return std::nullopt;
}
