#include "ai/MemoryFile.h"

#include "base/Blanks.h"
#include "platform/AtomicFile.h"

#include <QFileInfo>

namespace {
// Far more than 120 notes could ever fill; a larger file is not the program's.
constexpr qint64 kMaxBytes = 8 << 20;
} // namespace

MemoryFile::MemoryFile(QString dataFolder)
    : m_folder(std::move(dataFolder))
{
}

QString MemoryFile::path() const
{
    return m_folder + '/' + QLatin1String(fileName);
}

QStringList MemoryFile::lines() const
{
    const AtomicFile::Contents read = AtomicFile::read(path(), kMaxBytes);
    if (!read.ok)
        return {};
    QStringList notes;
    // Only spaces and tabs are trimmed: a carriage return stays with its note.
    for (const QString& piece : QString::fromUtf8(read.bytes).split('\n')) {
        const QString note = Blanks::trim(piece);
        if (!note.isEmpty())
            notes << note;
    }
    return notes;
}

Result<void> MemoryFile::store(const QStringList& notes) const
{
    return AtomicFile::write(path(), notes.join('\n').toUtf8(), 0600);
}

bool MemoryFile::ensureExists() const
{
    const QFileInfo info(path());
    if (info.exists() || info.isSymLink())
        return info.isFile();
    if (!QFileInfo(m_folder).isDir())
        return false;
    return store(lines()).ok();
}
