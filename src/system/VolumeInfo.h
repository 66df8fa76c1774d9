#pragma once

#include <QString>

#include <utility>

// Capacity of the volume that holds a folder, and file-size texts.
namespace VolumeInfo {

// (total, free) bytes of the volume holding `path` (the home folder when
// empty); free is what an ordinary user may still write. (0, 0) when the
// volume cannot be read.
std::pair<qint64, qint64> volume(const QString& path = QString());

// A byte count in file units (base 1000).
QString size(qint64 bytes);

} // namespace VolumeInfo
