/*
 * Two short descriptions of the computer, read anew at each call; a product name that is missing,
 * unreadable or blank becomes "?".
 */
#include "platform/MachineInfo.h"

#include <QFile>
#include <QSysInfo>

QString MachineInfo::model()
{
    QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QString name = QString::fromUtf8(file.read(256)).trimmed();
    return name.isEmpty() ? QStringLiteral("?") : name;
}

QString MachineInfo::osVersion()
{
    return QSysInfo::prettyProductName() + QStringLiteral(", Linux ") + QSysInfo::kernelVersion();
}
