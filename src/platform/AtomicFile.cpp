#include "AtomicFile.h"

#include "FdWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

QString reason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The end of a chain of links, as QSaveFile finds it: a link to a file that
// does not exist yet still names where the file goes.
QString followed(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

// A hidden name in the same folder, short enough for any file name.
QByteArray tempPattern(const QFileInfo& info)
{
    return QFile::encodeName(info.absolutePath()) + "/." + QFile::encodeName(info.fileName()).left(200) + ".XXXXXX";
}

} // namespace

void removeLeftovers(const QString& path)
{
    const QFileInfo info(path);
    const QByteArray pattern = tempPattern(info);
    const QString stem = QFile::decodeName(pattern.mid(pattern.lastIndexOf('/') + 1).chopped(6));
    const QRegularExpression ours(QStringLiteral("^") + QRegularExpression::escape(stem)
                                  + QStringLiteral("[A-Za-z0-9]{6}$"));
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QDir dir(info.absolutePath());
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // A write still under way elsewhere is young; a link is never ours.
        if (!ours.match(entry.fileName()).hasMatch() || entry.isSymLink() || entry.lastModified() > settled)
            continue;
        QFile::remove(entry.filePath());
    }
}

Result<void> write(const QString& path, const QByteArray& bytes, int mode, Links links)
{
    if (path.isEmpty())
        return Failure{reason(ENOENT)};
    const QString target = links == Links::follow ? followed(path) : path;
    const QFileInfo info(target);
    const QByteArray name = QFile::encodeName(target);

    int finalMode = mode;
    if (finalMode < 0) {
        struct stat st;
        finalMode = ::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) ? int(st.st_mode & 07777) : 0644;
    }

    QByteArray temp = tempPattern(info);
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return Failure{reason(errno)};

    int err = 0;
    if (!writeAll(fd, bytes.constData(), size_t(bytes.size())) || ::fsync(fd) != 0 || ::fchmod(fd, mode_t(finalMode)) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.constData(), name.constData()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(temp.constData()); // ours: made by mkostemp above
        return Failure{reason(err)};
    }
    return {};
}

Contents read(const QString& path, qint64 maxBytes)
{
    return RegularFile::read(path, maxBytes);
}

} // namespace AtomicFile
