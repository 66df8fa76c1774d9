#include "Workspace.h"

#include "platform/FileOps.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString candidate(const QString& folder, const QString& stem, const QString& ext, int n)
{
    const QString name = n == 1 ? stem : stem + ' ' + QString::number(n);
    return folder + '/' + (ext.isEmpty() ? name : name + '.' + ext);
}

bool taken(const QString& path)
{
    // A dangling symlink is a taken name too.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

} // namespace

Workspace::Workspace()
    : m_dir(QDir::tempPath() + "/nomlet-donustur-XXXXXX")
{
}

std::optional<QString> Workspace::publish(const QString& item, const QString& folder, const QString& stem,
                                          const QString& ext, QString* error)
{
    // Bounded so that a folder that refuses every name cannot keep us here.
    for (int n = 1; n < 100000; ++n) {
        const QString target = candidate(folder, stem, ext, n);
        if (taken(target))
            continue;
        QString reason;
        if (FileOps::moveNoReplace(item, target, &reason))
            return target;
        // Someone took the name between the look and the move: next one.
        if (taken(target))
            continue;
        if (error)
            *error = reason;
        return std::nullopt;
    }
    if (error)
        *error = QStringLiteral("no free name");
    return std::nullopt;
}

QString Workspace::extension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0)
        return {};
    return name.mid(dot + 1).toLower();
}

QString Workspace::stem(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    return dot <= 0 ? name : name.left(dot);
}

QString Workspace::folder(const QString& path)
{
    return QFileInfo(path).absolutePath();
}
