/*
 * Picks the folder that developer output goes to by probing candidates for "Sources" in a fixed
 * order, first match winning.
 */
#include "ProjectFolder.h"

#include <QFileInfo>

namespace ProjectFolder {

namespace {

bool holdsSources(const QString& folder)
{
    return QFileInfo::exists(folder + QStringLiteral("/Sources"));
}

} // namespace

std::optional<QString> find(const QString& workingDir, const QString& documents, bool isDeveloper)
{
    if (!isDeveloper)
        return std::nullopt;
    // An empty working folder would turn the probe into "/Sources" at the filesystem root.
    if (!workingDir.isEmpty() && holdsSources(workingDir))
        return workingDir;
    for (const char* name : {"Nomlet", "Munchery"}) {
        const QString candidate = documents + '/' + QString::fromUtf8(name);
        if (holdsSources(candidate))
            return candidate;
    }
    return std::nullopt;
}

bool developer()
{
    return qEnvironmentVariable("NOMLET_DEV") == QLatin1String("1");
}

bool flag(const QString& root, const QString& name)
{
    // exists() follows links, so a dangling one needs isSymLink() to count.
    const QFileInfo info(root + '/' + name);
    return info.exists() || info.isSymLink();
}

} // namespace ProjectFolder
