#include "frame/Updater.h"

#include <QRegularExpression>

// What this build is, apart from the updater object: the crash handler,
// set up by the starter, needs it without the updater's signals.

#ifndef NOMLET_BUILD_NUMBER_TEXT
#define NOMLET_BUILD_NUMBER_TEXT ""
#endif
#ifndef NOMLET_VERSION
#define NOMLET_VERSION ""
#endif

qint64 Updater::parseBuild(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    if (!number.match(text).hasMatch())
        return 0;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? n : 0;
}

qint64 Updater::currentBuild()
{
    return parseBuild(QStringLiteral(NOMLET_BUILD_NUMBER_TEXT));
}

QString Updater::currentVersion()
{
    const QString version = QStringLiteral(NOMLET_VERSION);
    return version.isEmpty() ? QStringLiteral("?") : version;
}
