/*
 * Loads nomlet.png from the resource folder, and gives an empty icon when the folder or the file
 * is missing.
 */
#include "ui/AppIcon.h"

#include "platform/Paths.h"

#include <QFileInfo>

QString AppIcon::file()
{
    const QString dir = Paths::resourceDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/nomlet.png");
}

QIcon AppIcon::icon()
{
    const QString path = file();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return QIcon(path);
}
