#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>

// TMPDIR points at `folder` (made when missing) for the object's life, so
// that what a writer leaves behind can be seen; the old value comes back.
class PrivateTmp {
public:
    explicit PrivateTmp(const QString& folder)
        : m_saved(qgetenv("TMPDIR"))
    {
        QDir().mkpath(folder);
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~PrivateTmp()
    {
        if (m_saved.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_saved);
    }
    PrivateTmp(const PrivateTmp&) = delete;
    PrivateTmp& operator=(const PrivateTmp&) = delete;

private:
    QByteArray m_saved;
};
