#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

// The notes the AI keeps for good: "hafiza.txt" in the program's data folder,
// one note per line, oldest first. Never held open, so a note the user edits
// by hand counts from the next read. Main thread only; no locking.
class MemoryFile {
public:
    static constexpr const char* fileName = "hafiza.txt";

    // `dataFolder` is the program's data folder; it is never created here.
    explicit MemoryFile(QString dataFolder);

    QString path() const;
    // The notes, oldest first: each line trimmed of spaces and tabs, empty
    // lines left out. A missing or unreadable file has none.
    QStringList lines() const;
    // Rewrites the file whole and atomically (0600): the notes joined by line
    // feeds, no line feed after the last.
    Result<void> store(const QStringList& notes) const;
    // Creates the empty file when nothing is at its name; true when a file
    // is there afterwards.
    bool ensureExists() const;

private:
    QString m_folder;
};
