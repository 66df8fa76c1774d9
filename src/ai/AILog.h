#pragma once

#include <QString>

// The running record of what the AI engines and their tools did: "ai.log",
// appended one entry per call as "HH:mm:ss", two spaces, the text and a line
// feed, with card, IBAN and identity numbers and API keys masked. Never trimmed or
// rotated here. Main thread only; no locking.
class AILog {
public:
    static constexpr const char* fileName = "ai.log";

    // `dataFolder` is the program's data folder; it is never created here.
    // A developer's run (NOMLET_DEV=1) from a folder holding "Sources" logs
    // into `workingFolder` instead; empty means the current one.
    explicit AILog(QString dataFolder, QString workingFolder = {});

    QString path() const;
    // Appends one entry; the file is made 0600 when it is new. Never fails
    // outward: a text that is not valid Unicode, a missing folder or a
    // name held by something other than a plain file loses the entry.
    void append(const QString& text) const;

private:
    QString folder() const;

    QString m_dataFolder;
    QString m_workingFolder;
};
