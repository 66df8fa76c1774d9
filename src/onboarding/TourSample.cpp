/*
 * Looks after the tour's sample file by remembering the path and bytes of the last successful
 * write. Both reusing the file and trashing it depend on unchanged, which compares that memory
 * with the disk.
 */
#include "onboarding/TourSample.h"

#include "platform/FreeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

Result<QString> TourSample::write(const QString& folder, const QString& name, const QByteArray& content)
{
    // The name is not compared, so a sample that got another free name is still reused.
    if (!m_path.isEmpty() && content == m_content && QFileInfo(m_path).dir() == QDir(folder) && unchanged())
        return m_path;
    const FreeName::Split split = FreeName::split(name);
    Result<QString> made = FreeName::create(folder, split.stem, split.ext, content);
    // A failed attempt leaves the earlier path and content remembered.
    if (made) {
        m_path = made.value();
        m_content = content;
    }
    return made;
}

bool TourSample::unchanged() const
{
    if (m_path.isEmpty())
        return false;
    const QFileInfo info(m_path);
    // Links are refused explicitly because isFile follows them; the size test avoids reading a
    // file that already differs.
    if (info.isSymLink() || !info.isFile() || info.size() != m_content.size())
        return false;
    QFile file(m_path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == m_content;
}

bool TourSample::trashIfUnchanged()
{
    if (!unchanged())
        return false;
    return QFile::moveToTrash(m_path);
}
