#include "LogFile.h"

#include "RegularFile.h"

#include <QFile>
#include <QMutex>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LogFile {

namespace {

// Enough for any count of lines asked here; longer lines lose their start.
constexpr qint64 kTailBytes = 256 * 1024;

QMutex& rotation()
{
    static QMutex lock;
    return lock;
}

// Lines of the end of one file; `ok` false when it cannot be read.
QStringList tailLines(const QString& file, bool* ok)
{
    const RegularFile::Contents in = RegularFile::tail(file, kTailBytes, {.noLinks = true});
    *ok = in.ok;
    if (!in.ok)
        return {};
    QByteArray bytes = in.bytes;
    if (in.cut) // the first line is only the end of one
        bytes = bytes.mid(bytes.indexOf('\n') + 1);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        *ok = false;
        return {};
    }
    return text.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

QString previous(const QString& file)
{
    return file + QStringLiteral(".1");
}

void append(const QString& file, const QByteArray& line)
{
    const RegularFile::Opened log = RegularFile::open(file, O_WRONLY | O_APPEND | O_CREAT, {.noLinks = true});
    if (log.fd < 0)
        return;
    const ssize_t written = ::write(log.fd, line.constData(), size_t(line.size()));
    (void)written;
    struct stat mine;
    const bool full = ::fstat(log.fd, &mine) == 0 && mine.st_size > kMaxBytes;
    ::close(log.fd);
    if (!full)
        return;
    // Another thread may have moved it on already: only the file this line
    // went into moves.
    QMutexLocker lock(&rotation());
    const QByteArray name = QFile::encodeName(file);
    struct stat now;
    if (::lstat(name.constData(), &now) == 0 && now.st_ino == mine.st_ino && now.st_dev == mine.st_dev)
        ::rename(name.constData(), QFile::encodeName(previous(file)).constData());
}

QStringList lastLines(const QString& file, int count)
{
    bool ok = false;
    QStringList lines = tailLines(file, &ok);
    if (lines.size() < count) {
        bool older = false;
        const QStringList before = tailLines(previous(file), &older);
        if (older) {
            lines = before + lines;
            ok = true;
        }
    }
    if (!ok)
        return {};
    return lines.size() > count ? lines.mid(lines.size() - count) : lines;
}

} // namespace LogFile
