#include "ai/AILog.h"

#include "platform/RegularFile.h"
#include "privacy/Privacy.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

AILog::AILog(QString dataFolder, QString workingFolder)
    : m_dataFolder(std::move(dataFolder))
    , m_workingFolder(std::move(workingFolder))
{
}

QString AILog::folder() const
{
    const QString cwd = m_workingFolder.isEmpty() ? QDir::currentPath() : m_workingFolder;
    if (qEnvironmentVariable("NOMLET_DEV") == QLatin1String("1") && QFileInfo::exists(cwd + "/Sources"))
        return cwd;
    return m_dataFolder;
}

QString AILog::path() const
{
    return folder() + '/' + QLatin1String(fileName);
}

void AILog::append(const QString& text) const
{
    // The log keeps the user's words: a card, IBAN or identity number or an
    // API key typed or pasted into the chat is masked before it reaches the
    // disk, however it is written.
    const QString entry =
        QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")) + "  " + Privacy::redactLog(text) + '\n';
    QStringEncoder encoder(QStringConverter::Utf8);
    const QByteArray bytes = encoder.encode(entry);
    if (encoder.hasError())
        return;
    // Never follows a link at the name, never waits on a FIFO there.
    const RegularFile::Opened file = RegularFile::open(path(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                                                       RegularFile::Rules{.noLinks = true}, 0600);
    if (file.fd < 0)
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(file.fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(file.fd);
}
