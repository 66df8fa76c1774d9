/*
 * Works out where the application's own folders, the user's folders and the resources are, anew at
 * each call, from the environment, Qt and the file system. The XDG folders go through appFolder()
 * and envDir(), the user's through userDir(), and both ways fall back to a name below home(). Only
 * makePrivateDir() creates anything; the other functions just return text.
 */
#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Paths {
namespace {

QString envDir(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    // XDG says relative values are invalid and must be ignored.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return fallback;
}

QString appFolder(const char* xdgVar, const char* homeRelative)
{
    // XDG_CACHE_HOME=/tmp/c gives /tmp/c/ and kAppFolder; unset or relative, the same name goes
    // below .cache in the home folder.
    return envDir(xdgVar, home() + '/' + homeRelative) + '/' + kAppFolder;
}

QString userDir(QStandardPaths::StandardLocation location, const char* fallbackName)
{
    const QString found = QStandardPaths::writableLocation(location);
    if (!found.isEmpty())
        return QDir::cleanPath(found);
    return home() + '/' + fallbackName;
}

QString executableDir()
{
    char buffer[4096];
    // readlink adds no closing zero, so the text ends where `n` says.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return QFileInfo(QString::fromLocal8Bit(buffer, int(n))).absolutePath();
}

} // namespace

QString home()
{
    return QDir::cleanPath(QDir::homePath());
}

QString dataDir() { return appFolder("XDG_DATA_HOME", ".local/share"); }
QString cacheDir() { return appFolder("XDG_CACHE_HOME", ".cache"); }
QString configDir() { return appFolder("XDG_CONFIG_HOME", ".config"); }
QString stateDir() { return appFolder("XDG_STATE_HOME", ".local/state"); }

QString desktop() { return userDir(QStandardPaths::DesktopLocation, "Desktop"); }
QString documents() { return userDir(QStandardPaths::DocumentsLocation, "Documents"); }
QString downloads() { return userDir(QStandardPaths::DownloadLocation, "Downloads"); }
QString pictures() { return userDir(QStandardPaths::PicturesLocation, "Pictures"); }
QString movies() { return userDir(QStandardPaths::MoviesLocation, "Videos"); }
QString music() { return userDir(QStandardPaths::MusicLocation, "Music"); }

QString resourceDir()
{
    const QString exe = executableDir();
    // The first folder that exists wins: beside the executable, then the installed layout, then
    // the source tree.
    const QStringList candidates = {
        exe + "/resources",
        exe + "/../share/nomlet/resources",
        QStringLiteral(NOMLET_RESOURCE_SOURCE_DIR),
    };
    for (const QString& dir : candidates) {
        // A relative candidate would depend on the working directory.
        if (!dir.startsWith('/'))
            continue;
        if (QFileInfo(dir).isDir())
            return QDir::cleanPath(dir);
    }
    return {};
}

QString lastComponent(const QString& path)
{
    // Trailing slashes are cut first: "/a/b//" leaves end at 4 and slash at 2, which gives "b".
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == QLatin1Char('/'))
        --end;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), end - 1);
    // With end at 0 the search above started from -1, which Qt takes as the last character, so its
    // result must not be used.
    return end == 0 ? QString() : path.mid(slash + 1, end - slash - 1);
}

QString extension(const QString& path)
{
    const QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.tar.gz" gives "gz", ".bashrc" gives "bashrc", and "a." an empty string.
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool makePrivateDir(const QString& path, QString* error)
{
    QFileInfo info(path);
    // A folder that is already there keeps its mode; 0700 goes only to one made here.
    if (info.isDir())
        return true;
    // The second look accepts a parent that someone else made in the meantime.
    if (!QDir().mkpath(info.absolutePath()) && !QFileInfo(info.absolutePath()).isDir()) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The mode is given at creation, so there is no moment with wider access as there would be
    // with a later chmod. EEXIST is no failure yet: another process may have made the folder since
    // the first look.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // EEXIST also comes when a plain file has the name; that case ends here as ENOTDIR.
    if (!QFileInfo(path).isDir()) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(ENOTDIR));
        return false;
    }
    return true;
}

} // namespace Paths
