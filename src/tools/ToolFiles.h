#pragma once

#include "belly/EatenFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Privacy;

// How the file names of a tool call become files: the Desktop listing
// (newest first, hidden items left out), the matching of names against
// Desktop items or belly records, and holding private files back. Reads
// the Desktop and the belly anew at every call.
class ToolFiles {
public:
    struct Sources {
        QString desktop;                             // the user's Desktop folder
        std::function<QList<EatenFile>()> belly;     // the belly's records, in the store's order
        Privacy* privacy = nullptr;                  // tokens, and what is private
    };

    explicit ToolFiles(Sources sources);

    // Below this many characters a name must match a file name exactly;
    // from here on containment either way is enough.
    static constexpr int kContainmentFrom = 10;

    const QString& desktopFolder() const { return m_sources.desktop; }
    Privacy* privacy() const { return m_sources.privacy; }
    QList<EatenFile> belly() const;

    // The Desktop's items (files, folders alike; no descent), newest first by
    // modification time, unreadable times last, ties in listing order.
    QStringList desktopItems() const;
    // The same with each item's modification time (invalid when unreadable).
    struct Item {
        QString path;
        qint64 modifiedMs = 0; // ms since the epoch; 0 when unreadable
        bool dated = false;
    };
    QList<Item> datedDesktopItems() const;

    // Whether one of `names` means the file at `path` (privacy tokens only
    // through the shield; names compared in their plain form).
    bool matches(const QStringList& names, const QString& path) const;
    // The Desktop items the names mean, in Desktop order, each once.
    QStringList desktopMatches(const QStringList& names) const;
    // The belly records the names mean (compared by where each was eaten
    // from), in the store's order, each once.
    QList<EatenFile> bellyMatches(const QStringList& names) const;
    // The files the names mean: Desktop items, or where belly items are now.
    QStringList resolve(const QStringList& names, bool fromDesktop) const;

    struct Split {
        QStringList allowed;
        int skipped = 0;
    };
    // Private files (by their names) held back, counted.
    Split splitPrivate(const QStringList& paths) const;

private:
    Sources m_sources;
};
