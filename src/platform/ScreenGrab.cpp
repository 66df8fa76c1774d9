#include "platform/ScreenGrab.h"

#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace ScreenGrab {

bool available()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && QGuiApplication::primaryScreen();
}

bool saveTo(const QString& path)
{
    if (!available())
        return false;
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0);
    if (picture.isNull())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return picture.save(&file, "PNG");
}

} // namespace ScreenGrab
