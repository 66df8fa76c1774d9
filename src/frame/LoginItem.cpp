/*
 * Turns the start at log-in on and off by writing or deleting one autostart file. Nothing is
 * remembered between calls: the file itself is the state, and a marker line inside it tells our
 * entry from another of the same name. entry builds the text with quoteExec and adds that marker,
 * which enabled and setEnabled later look for through ours.
 */
#include "LoginItem.h"

#include "base/Lang.h"
#include "base/Monster.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace LoginItem {

namespace {

constexpr const char* kMarker = "X-Nomlet-Autostart=true";

// An entry that can't be read counts as not ours, so setEnabled neither overwrites nor removes it.
bool ours(const QString& path)
{
    const AtomicFile::Contents entry = AtomicFile::read(path, 1024 * 1024);
    return entry.ok && entry.bytes.contains(kMarker);
}

} // namespace

QString file()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart/nomlet.desktop";
}

bool installed(const QString& executable)
{
    // A CMake build folder keeps its cache beside the program.
    for (QDir dir = QFileInfo(executable).absoluteDir();; ) {
        if (QFileInfo::exists(dir.filePath("CMakeCache.txt")))
            return false;
        // The search climbs to the root, so a program in a subfolder of the build folder is caught
        // too.
        if (!dir.cdUp())
            return true;
    }
}

std::optional<QString> installedProgram(const QString& executable, const QString& appImage)
{
    // The AppImage goes first because the program inside it runs from a temporary mount that is
    // gone after exit.
    if (!appImage.isEmpty() && QFileInfo(appImage).isAbsolute())
        return appImage;
    const QString path = QFileInfo(executable).absoluteFilePath();
    for (const char* root : {"/usr/", "/opt/"})
        if (path.startsWith(QLatin1String(root)))
            return path;
    return std::nullopt;
}

bool enabled()
{
    return ours(file());
}

QString quoteExec(const QString& executable)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    for (QChar c : executable)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString arg = executable;
    // A percent sign starts a field code in Exec; doubled, it stands for itself.
    arg.replace('%', "%%");
    if (needsQuotes) {
        QString quoted;
        for (QChar c : arg) {
            // With the second escaping below, a dollar sign ends up behind two backslashes, and a
            // backslash becomes four.
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        arg = '"' + quoted + '"';
    }
    // The value is itself a string, whose backslashes are escaped once more.
    arg.replace('\\', "\\\\");
    return arg;
}

QString entry(const QString& executable)
{
    // Both values go in with one arg call; in a chained one, a path holding %2 would be taken for
    // the second placeholder.
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Nomlet\nExec=%1\nIcon=nomlet\n"
                          "Terminal=false\nX-GNOME-Autostart-enabled=true\n%2\n")
        .arg(quoteExec(executable), QString::fromLatin1(kMarker));
}

QString notInstalledText()
{
    return L("Derleme klasöründen çalışan Nomlet oturum açılışında başlatılamaz.",
             "Nomlet run from its build folder can't start at log-in.");
}

Result<void> setEnabled(bool on, const QString& executable)
{
    const QString path = file();
    if (!on) {
        if (!QFileInfo::exists(path))
            return {};
        // Only our own entry goes; one the user wrote stays.
        if (!ours(path))
            return Failure{L("Başlangıç kaydı " + Monster::withSuffix(Monster::productName, Monster::Suffix::dative) + " ait değil.", "The autostart entry was not made by Nomlet.")};
        if (!QFile::remove(path))
            return Failure{L("Başlangıç kaydı silinemedi.", "Couldn't remove the autostart entry.")};
        return {};
    }
    // Checked only when switching on, so a program in a build folder can still remove our entry.
    if (!installed(executable))
        return Failure{notInstalledText()};
    if (QFileInfo::exists(path) && !ours(path))
        return Failure{L("Aynı adda bir başlangıç kaydı zaten var.", "An autostart entry of that name already exists.")};
    QDir().mkpath(QFileInfo(path).absolutePath());
    return AtomicFile::write(path, entry(executable).toUtf8());
}

} // namespace LoginItem
