/*
 * Turns a path written by the model into a checked absolute one, and tells whether it leads to a
 * secret place. homePath builds on writtenPath, then resolves links in both the path and the home
 * folder before comparing them. The longer isSecret tests the resolved path first and the written
 * one after it, so a link cannot hide either end.
 */
#include "tools/HomeGuard.h"

#include "privacy/SecretPlaces.h"

#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <sys/types.h>

namespace {

// "~" and "~user" at the start, as the shell expands them; an unknown user
// leaves the text as it is.
QString expandTilde(const QString& text, const QString& home)
{
    if (!text.startsWith('~'))
        return text;
    // For "~ana/x" the slash is at 4, so the user is "ana" and the rest "/x"; without a slash
    // everything after "~" is the user.
    const qsizetype slash = text.indexOf('/');
    const QString user = text.mid(1, slash < 0 ? -1 : slash - 1);
    const QString rest = slash < 0 ? QString() : text.mid(slash);
    if (user.isEmpty())
        return home + rest;
    const QByteArray name = user.toLocal8Bit();
    if (const passwd* entry = ::getpwnam(name.constData()))
        return QString::fromLocal8Bit(entry->pw_dir) + rest;
    return text;
}

// `path` (absolute, clean) with the links of its longest existing part
// resolved; the part that does not exist yet is kept as written.
QString resolveLinks(const QString& path)
{
    // If /home/u links to /data/u and "new" does not exist, /home/u/new/a.txt is shortened until
    // /home/u is found, leaving the tail "/new/a.txt" and the result /data/u/new/a.txt.
    QString head = path;
    QString tail;
    while (!head.isEmpty()) {
        const QFileInfo info(head);
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to
        // catch it here rather than treat it as a part yet to be made.
        if (info.exists() || info.isSymLink()) {
            const QString real = info.canonicalFilePath();
            // A dangling link resolves to nothing: it leads nowhere we can check.
            if (real.isEmpty())
                return {};
            return QDir::cleanPath(real + tail);
        }
        const qsizetype slash = head.lastIndexOf('/');
        if (slash <= 0)
            return QDir::cleanPath(path);
        tail = head.mid(slash) + tail;
        head = head.left(slash);
    }
    return QDir::cleanPath(path);
}

} // namespace

namespace HomeGuard {

std::optional<QString> writtenPath(const std::optional<QString>& text, const QString& home)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    // An unknown home gives nothing, so every path is refused rather than judged against an empty
    // prefix.
    if (trimmed.isEmpty() || home.isEmpty())
        return std::nullopt;
    const QString expanded = expandTilde(trimmed, home);
    return QDir::cleanPath(QDir::isAbsolutePath(expanded) ? expanded : QDir::current().absoluteFilePath(expanded));
}

std::optional<QString> homePath(const std::optional<QString>& text, const QString& home)
{
    const std::optional<QString> absolute = writtenPath(text, home);
    if (!absolute)
        return std::nullopt;
    const QString real = resolveLinks(*absolute);
    // Home is resolved too; otherwise a home reached through a link would never match the resolved
    // path.
    const QString realHome = resolveLinks(QDir::cleanPath(home));
    // A home of "/" would let in the whole system, so it is refused.
    if (real.isEmpty() || realHome.isEmpty() || realHome == QLatin1String("/"))
        return std::nullopt;
    if (real == realHome || real.startsWith(realHome + '/'))
        return real;
    return std::nullopt;
}

bool isSecret(const QString& path, const QString& ownData)
{
    if (SecretPlaces::isSecret(path))
        return true;
    if (ownData.isEmpty())
        return false;
    // Compared without regard to case, so another spelling of the folder counts as secret too.
    const QString own = QDir::cleanPath(ownData).toLower();
    const QString lower = QDir::cleanPath(path).toLower();
    return lower == own || lower.startsWith(own + '/');
}

bool isSecret(const std::optional<QString>& text, const QString& path, const QString& home, const QString& ownData)
{
    if (isSecret(path, ownData))
        return true;
    const std::optional<QString> written = writtenPath(text, home);
    // The second test is skipped when no link or other change set the two paths apart.
    return written && *written != path && isSecret(*written, ownData);
}

} // namespace HomeGuard
