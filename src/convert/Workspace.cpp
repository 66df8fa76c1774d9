/*
 * Creates the work folder, splits a source path into the parts outputs are named after and hands
 * the final move to FreeName.
 */
#include "Workspace.h"

#include "platform/FreeName.h"

#include <QDir>
#include <QFileInfo>

Workspace::Workspace()
    : m_dir(QDir::tempPath() + "/nomlet-donustur-XXXXXX")
{
}

Result<QString> Workspace::publish(const QString& item, const QString& folder, const QString& stem,
                                   const QString& ext)
{
    return FreeName::moveTo(item, folder, stem, ext.isEmpty() ? QString() : '.' + ext);
}

QString Workspace::extension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    // Covers both no dot (-1) and a leading one (0). "a.tar.GZ" gives "gz" here and "a.tar" in
    // stem(), which has to use the same test.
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
