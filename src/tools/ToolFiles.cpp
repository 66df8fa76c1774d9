/*
 * Turns the names in a tool call into files by walking a fresh list, either Desktop items or belly
 * records, and keeping the entries that one matching rule accepts. The loops run over the
 * candidates and not over the names, so a result keeps the list's order and two names for the same
 * file still yield it once. Holding back private files is a separate step that resolving does not
 * do, so a caller that needs it passes the paths on to splitPrivate. The belly callback and the
 * privacy shield may both be absent, and each use checks for that first.
 */
#include "tools/ToolFiles.h"

#include "platform/Paths.h"
#include "privacy/Privacy.h"
#include "tools/ToolArgs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// The names the Desktop's ".hidden" file hides (the hidden flag on Linux).
QSet<QString> hiddenNames(const QString& folder)
{
    QFile file(folder + "/.hidden");
    // A missing or unreadable list hides nothing, and the listing goes on without it.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> names;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            names.insert(QString::fromUtf8(line));
    return names;
}

} // namespace

ToolFiles::ToolFiles(Sources sources)
    : m_sources(std::move(sources))
{
}

QList<EatenFile> ToolFiles::belly() const
{
    return m_sources.belly ? m_sources.belly() : QList<EatenFile>();
}

QList<ToolFiles::Item> ToolFiles::datedDesktopItems() const
{
    if (m_sources.desktop.isEmpty())
        return {};
    const QDir dir(m_sources.desktop);
    if (!dir.exists())
        return {};
    // One listing brings the times along; nothing goes back to the disk per item.
    const QFileInfoList infos =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Unsorted);
    const QSet<QString> hidden = hiddenNames(m_sources.desktop);
    QList<Item> items;
    items.reserve(infos.size());
    for (const QFileInfo& info : infos) {
        const QString name = info.fileName();
        if (name.startsWith('.') || hidden.contains(name))
            continue;
        const QDateTime modified = info.lastModified();
        Item item{info.absoluteFilePath()};
        if (modified.isValid()) {
            item.modifiedMs = modified.toMSecsSinceEpoch();
            item.dated = true;
        }
        items.append(item);
    }
    // The flag is compared before the time because 0 is also a real time: a file dated before 1970
    // has a negative value and would otherwise sort behind an undated one.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.dated != b.dated)
            return a.dated;
        return a.modifiedMs > b.modifiedMs;
    });
    return items;
}

QStringList ToolFiles::desktopItems() const
{
    QStringList paths;
    for (const Item& item : datedDesktopItems())
        paths << item.path;
    return paths;
}

bool ToolFiles::matches(const QStringList& names, const QString& path) const
{
    const QString standard = QDir::cleanPath(path);
    const QString file = ToolArgs::plain(Paths::lastComponent(path));
    for (const QString& name : names) {
        // Tokens are settled here and never reach the text comparison below, so an unknown token,
        // or one without a shield to ask, matches nothing.
        if (Privacy::isToken(name)) {
            // A token stands for one path; its text means nothing.
            const std::optional<QString> behind =
                m_sources.privacy ? m_sources.privacy->pathForToken(name) : std::nullopt;
            if (behind && QDir::cleanPath(*behind) == standard)
                return true;
            continue;
        }
        const QString p = ToolArgs::plain(name);
        if (p.isEmpty())
            continue;
        if (p == file)
            return true;
        // Only the asked name's length counts. With plain forms "tax report" (10 characters) and
        // "tax report 2023.pdf" this matches, while "report" (6) would have to equal the whole
        // file name.
        if (ToolArgs::characters(p) >= kContainmentFrom && (file.contains(p) || p.contains(file)))
            return true;
    }
    return false;
}

QStringList ToolFiles::desktopMatches(const QStringList& names) const
{
    if (names.isEmpty())
        return {};
    QStringList found;
    for (const QString& path : desktopItems())
        if (matches(names, path))
            found << path;
    return found;
}

QList<EatenFile> ToolFiles::bellyMatches(const QStringList& names) const
{
    if (names.isEmpty())
        return {};
    QList<EatenFile> found;
    for (const EatenFile& record : belly())
        if (matches(names, record.path))
            found << record;
    return found;
}

QStringList ToolFiles::resolve(const QStringList& names, bool fromDesktop) const
{
    if (fromDesktop)
        return desktopMatches(names);
    QStringList found;
    for (const EatenFile& record : bellyMatches(names))
        found << record.location();
    return found;
}

ToolFiles::Split ToolFiles::splitPrivate(const QStringList& paths) const
{
    Split split;
    for (const QString& path : paths) {
        // Without a shield every path is allowed and the count stays 0.
        if (m_sources.privacy && m_sources.privacy->hiddenByName(path))
            ++split.skipped;
        else
            split.allowed << path;
    }
    return split;
}
