#pragma once

#include "platform/ProcessRunner.h"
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

    // Runs one of the converters' programs (soffice, gs, ffmpeg): in a
    // process group of its own that dies with Nomlet, killed with all it
    // started once they keep more than maxResident() in memory together
    // (a hostile file cannot take the machine's memory, while an encoder
    // may map what it likes), and with its temporary files in a
    // private folder inside `workDir` that is removed when it ends, however
    // it ends. An empty `workDir` leaves the temporary folder as it is.
    // With `seen`, a program that uses /tmp whatever TMPDIR says (soffice
    // makes its socket there) gets the private folder as its /tmp too, where
    // bwrap runs; it sees the rest as it is, `seen` (its files) included.
    static ProcessRunner::Result run(ProcessRunner::Options options, const QString& workDir,
                                     const QString& seen = {});
    // 6 GB, or half the machine's memory when that is less: a 4K film
    // takes about 2.4 GB to encode on eight cores.
    static constexpr qint64 kMaxResident = qint64(6) << 30;
    static qint64 maxResident();
    // Where the user's systemd runs and makes scopes, each program runs in a
    // scope of its own with that bound as MemoryMax as well: the path of
    // systemd-run then, else empty (the watch alone bounds).
    static QString scopeTool();
    // The failure of a program that ran out of time, the same in every converter.
    static QString tookTooLong();
    // Caps every converter program's time (tests); 0 lifts the cap.
    static void capTime(int ms);

private:
    static ProcessRunner::Options inScope(ProcessRunner::Options options);

    QTemporaryDir m_dir;
};
