#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

// Every file and folder below `root` (hidden ones too) with its bytes'
// hash: equal prints before and after mean nothing on disk changed.
inline QMap<QString, QByteArray> diskPrint(const QString& root)
{
    QMap<QString, QByteArray> prints;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        prints.insert(path, f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                                        : QByteArray("dir"));
    }
    return prints;
}
