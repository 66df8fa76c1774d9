#pragma once

#include "platform/Result.h"

#include <QString>
#include <QTemporaryDir>

// A private (0700) folder for one conversion's work files. Outputs are made
// here and moved beside the source only when complete, so a failed or
// interrupted conversion leaves nothing of its own there; the folder and
// every temporary copy in it go with this object, on every path.
class Workspace {
public:
    Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Moves the finished file or folder `item` into `folder` as "stem.ext",
    // "stem 2.ext", … (no dot when `ext` is empty), never replacing
    // anything: a name that is taken by the time of the move takes the next
    // number. The path it got, or the reason when no move worked.
    static Result<QString> publish(const QString& item, const QString& folder, const QString& stem,
                                   const QString& ext);

    // The parts of a source's name the outputs are named after. Only the
    // text after the last dot counts as extension, and not on a name that
    // starts with its only dot (".png" has none).
    static QString extension(const QString& path); // lower-cased, no dot
    static QString stem(const QString& path);
    static QString folder(const QString& path);

private:
    QTemporaryDir m_dir;
};
