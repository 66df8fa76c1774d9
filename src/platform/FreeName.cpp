#include "FreeName.h"

#include "FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <climits>
#include <functional>
#include <unistd.h>

namespace FreeName {

namespace {

// Each retry means another writer took the name we had just found.
constexpr int kAttempts = 100;

qsizetype nameLimit(const QString& folder)
{
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : NAME_MAX;
}

// `stem` cut at a character boundary so that it and `tail` fit in `limit`
// bytes. When not even one character fits, the name stays as it is and the
// file system gives the reason.
QString fitted(const QString& stem, const QString& tail, qsizetype limit)
{
    const qsizetype room = limit - QFile::encodeName(tail).size();
    if (QFile::encodeName(stem).size() <= room)
        return stem;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, stem);
    qsizetype end = 0;
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        if (QFile::encodeName(stem.left(next)).size() > room)
            break;
        end = next;
    }
    return end > 0 ? stem.left(end) : stem;
}

Result<QString> claim(const std::function<QString()>& look, const std::function<Result<void>(const QString&)>& take,
                      const std::function<bool()>& canRetry)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString target = look();
        const Result<void> taken = take(target);
        if (taken)
            return target;
        // Someone else got there between the look and the take: next name.
        if (!FileOps::exists(target) || !canRetry())
            return Failure{taken.error()};
    }
    return Failure{QStringLiteral("no free name")};
}

} // namespace

Split split(const QString& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    if (dot > 0 && dot < name.size() - 1)
        return {name.left(dot), name.mid(dot)};
    return {name, {}};
}

QString find(const QString& folder, const QString& stem, const QString& ext)
{
    const QDir dir(folder);
    const qsizetype limit = nameLimit(folder);
    for (qint64 n = 1;; ++n) {
        const QString tail = (n == 1 ? QString() : ' ' + QString::number(n)) + ext;
        const QString path = dir.absoluteFilePath(fitted(stem, tail, limit) + tail);
        if (!FileOps::exists(path))
            return path;
    }
}

QString find(const QString& wanted)
{
    const QFileInfo info(wanted);
    const Split parts = split(info.fileName());
    const QString free = find(info.path(), parts.stem, parts.ext);
    // Free as it is: the path exactly as given, which callers compare with.
    return QFileInfo(free).fileName() == info.fileName() ? wanted : free;
}

Result<QString> moveTo(const QString& from, const QString& folder, const QString& stem, const QString& ext)
{
    return claim([&] { return find(folder, stem, ext); },
                 [&from](const QString& target) { return FileOps::moveNoReplace(from, target); },
                 [&from] { return FileOps::exists(from); });
}

Result<QString> moveTo(const QString& from, const QString& wanted)
{
    return claim([&wanted] { return find(wanted); },
                 [&from](const QString& target) { return FileOps::moveNoReplace(from, target); },
                 [&from] { return FileOps::exists(from); });
}

Result<QString> create(const QString& folder, const QString& stem, const QString& ext, const QByteArray& bytes,
                       int mode)
{
    return claim([&] { return find(folder, stem, ext); },
                 [&](const QString& target) { return FileOps::createExclusive(target, bytes, mode); },
                 [] { return true; });
}

} // namespace FreeName
