#include "TestHome.h"

#include "platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const char* const kVars[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_DIRS"};
}

TestHome::TestHome()
{
    if (!m_dir.isValid())
        ADD_FAILURE() << "cannot make a temporary home";
    for (const char* var : kVars)
        m_savedEnv.insert(var, qgetenv(var));

    const QString h = home();
    QDir().mkpath(h);
    const auto sub = [&](const char* rel) {
        const QString p = h + '/' + rel;
        QDir().mkpath(p);
        return p;
    };
    qputenv("HOME", QFile::encodeName(h));
    qputenv("XDG_DATA_HOME", QFile::encodeName(sub(".local/share")));
    const QString config = sub(".config");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(sub(".cache")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(sub(".local/state")));
    const QString runtime = sub(".runtime");
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    // Keep the machine's system-wide user-dirs.defaults out of the picture.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(sub(".config-dirs")));

    for (const char* name : {"Desktop", "Documents", "Downloads", "Pictures"})
        sub(name);
    QFile dirs(config + "/user-dirs.dirs");
    if (dirs.open(QIODevice::WriteOnly)) {
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                   "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
                   "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                   "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    }

    m_savedSettingsFile = Defaults::standard().file();
    Defaults::standard().useFile(settingsFile());
}

TestHome::~TestHome()
{
    Defaults::standard().useFile(m_savedSettingsFile);
    for (auto it = m_savedEnv.begin(); it != m_savedEnv.end(); ++it) {
        if (it.value().isNull())
            qunsetenv(it.key().constData());
        else
            qputenv(it.key().constData(), it.value());
    }
}

QString TestHome::home() const { return m_dir.path() + "/home"; }
QString TestHome::desktop() const { return home() + "/Desktop"; }
QString TestHome::documents() const { return home() + "/Documents"; }
QString TestHome::downloads() const { return home() + "/Downloads"; }
QString TestHome::pictures() const { return home() + "/Pictures"; }
QString TestHome::settingsFile() const { return home() + "/.config/Munchery/ayarlar.json"; }

QString TestHome::write(const QString& relativePath, const QByteArray& bytes) const
{
    const QString path = home() + '/' + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(bytes);
    return path;
}

void writeFileOfSize(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || (size > 0 && !f.resize(size)))
        ADD_FAILURE() << "cannot write " << path.toStdString();
}
