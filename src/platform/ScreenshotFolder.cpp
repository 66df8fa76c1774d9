#include "platform/ScreenshotFolder.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <libintl.h>

namespace {

bool isFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir();
}

} // namespace

bool XdgScreenshotFolder::available() const
{
    return !folder().isEmpty();
}

QString XdgScreenshotFolder::folder() const
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        return {};
    // GNOME Shell names the folder in the session's language.
    const QString shellName = QString::fromUtf8(dgettext("gnome-shell", "Screenshots"));
    QStringList names{shellName};
    if (shellName != QLatin1String("Screenshots"))
        names << QStringLiteral("Screenshots");
    for (const QString& name : names) {
        if (isFolder(pictures + '/' + name))
            return pictures + '/' + name;
    }
    return isFolder(pictures) ? pictures : QString();
}
