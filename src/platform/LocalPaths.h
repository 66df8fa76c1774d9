#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

// The paths of the files of this machine among `urls` (a drop, a drag), in order.
QStringList localPaths(const QList<QUrl>& urls);
