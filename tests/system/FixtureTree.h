#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Copies of the fixture /proc and /sys trees under tests/system/data, so
// that a test can move one from one state to the next.
namespace fixture {

inline QString data(const QString& name)
{
    // The folder's own data, also for its widget programs under views/.
    return QStringLiteral(NOMLET_SOURCE_DIR "/tests/system/data/") + name;
}

// Makes `target` a copy of the data tree `name` (replacing what was there).
inline bool copyTree(const QString& name, const QString& target)
{
    QDir(target).removeRecursively();
    const QString from = data(name);
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    bool ok = QDir().mkpath(target);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString to = target + path.mid(from.size());
        ok = QDir().mkpath(QFileInfo(to).absolutePath()) && QFile::copy(path, to) && ok;
    }
    return ok;
}

} // namespace fixture
