/*
 * Finds out whether a change of the input field brought in file paths. pathsTyped() isolates the
 * new text with insertedRun(), checks that it begins like a path, and has fileURL() resolve it
 * against the disk, first whole and then line by line. Nothing is stored between calls.
 */
#include "chat/TypedPaths.h"

#include "platform/Paths.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace {

// The text cut into user-perceived characters.
QStringList clusters(const QString& text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder returns -1 past the end, which ends the loop; an empty text gives an empty list.
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        out.append(text.mid(start, next - start));
        start = next;
    }
    return out;
}

bool startsLikePath(const QString& text)
{
    // A lone slash typed after some words is punctuation, not the root folder.
    if (text == QLatin1String("/"))
        return false;
    return text.startsWith('/') || text.startsWith(QLatin1String("file://")) || text.startsWith(QLatin1String("~/"));
}

} // namespace

QString TypedPaths::insertedRun(const QString& old, const QString& now)
{
    const QStringList a = clusters(old);
    const QStringList b = clusters(now);
    qsizetype prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a.at(prefix) == b.at(prefix))
        ++prefix;
    if (prefix == a.size())
        return b.mid(prefix).join(QString());
    qsizetype i = a.size();
    qsizetype j = b.size();
    // Stopping at the prefix keeps a character from counting for both ends. From "ab" to "a/tmp b"
    // the prefix is 1 and the shared end is "b", so i stops at 1, j at 6, and the run is "/tmp ".
    while (i > prefix && j > prefix && a.at(i - 1) == b.at(j - 1)) {
        --i;
        --j;
    }
    return b.mid(prefix, j - prefix).join(QString());
}

std::optional<QUrl> TypedPaths::fileURL(const QString& text)
{
    static const QString kQuotes = QStringLiteral("'\"");
    qsizetype from = 0;
    qsizetype to = text.size();
    // Blanks and quotes are dropped in any mix, and each end is trimmed by itself, so the quotes
    // need not pair up.
    while (from < to && (text.at(from).isSpace() || kQuotes.contains(text.at(from))))
        ++from;
    while (to > from && (text.at(to - 1).isSpace() || kQuotes.contains(text.at(to - 1))))
        --to;
    const QString name = text.mid(from, to - from);
    if (name.isEmpty())
        return std::nullopt;
    QUrl url;
    if (name.startsWith(QLatin1String("file://"))) {
        url = QUrl(name, QUrl::StrictMode);
        // Another computer's files are no local attachment.
        if (!url.isValid() || !url.isLocalFile()
            || !(url.host().isEmpty() || url.host() == QLatin1String("localhost")))
            return std::nullopt;
        url = QUrl::fromLocalFile(url.toLocalFile());
    } else {
        QString path = name;
        // With "/home/x" as home, "~/a" becomes "/home/x/a". A form such as "~other/a" is left as
        // it is and refused below as not absolute.
        if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
            path = Paths::home() + path.mid(1);
        if (!path.startsWith('/'))
            return std::nullopt;
        url = QUrl::fromLocalFile(path);
    }
    if (!QFileInfo::exists(url.toLocalFile()))
        return std::nullopt;
    return url;
}

QList<QUrl> TypedPaths::pathsTyped(const QString& old, const QString& now)
{
    // Replacing a selection with a path that is no longer than it therefore attaches nothing.
    if (clusters(now).size() <= clusters(old).size())
        return {};
    const QString run = insertedRun(old, now).trimmed();
    if (!startsLikePath(run))
        return {};
    // The whole run goes first, so a file whose name contains a line break is still found.
    if (const std::optional<QUrl> one = fileURL(run))
        return {*one};
    static const QRegularExpression kLineBreak(QStringLiteral("\r\n|\n|\r|\u2028|\u2029"));
    QList<QUrl> files;
    for (const QString& line : run.split(kLineBreak)) {
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<QUrl> file = fileURL(line);
        // Every line must name a file, or the paste stays text.
        if (!file)
            return {};
        files.append(*file);
    }
    return files;
}
