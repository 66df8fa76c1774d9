#include "system/VolumeInfo.h"

#include "base/Formats.h"
#include "platform/Paths.h"

#include <QFile>

#include <sys/statvfs.h>

namespace VolumeInfo {

std::pair<qint64, qint64> volume(const QString& path)
{
    const QString target = path.isEmpty() ? Paths::home() : path;
    struct statvfs vfs;
    if (::statvfs(QFile::encodeName(target).constData(), &vfs) != 0)
        return {0, 0};
    const auto unit = qint64(vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize);
    // f_bavail leaves out the blocks kept for root, as a user sees it.
    return {qint64(vfs.f_blocks) * unit, qint64(vfs.f_bavail) * unit};
}

QString size(qint64 bytes)
{
    return bytesText(bytes, false);
}

} // namespace VolumeInfo
