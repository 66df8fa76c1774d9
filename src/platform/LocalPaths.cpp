/*
 * Converts file URLs to local paths and silently drops all others.
 */
#include "platform/LocalPaths.h"

QStringList localPaths(const QList<QUrl>& urls)
{
    QStringList out;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            out.append(url.toLocalFile());
    return out;
}
