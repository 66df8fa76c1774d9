#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Opening a file of the program's own that anyone may have replaced with
// something else: a FIFO, a device or a folder at the name is reported at
// once instead of blocking the caller, and a huge file is never read whole.
namespace RegularFile {

struct Rules {
    // A symbolic link at the name itself is refused.
    bool noLinks = false;
    // Only a file of this user that nobody else may read or write, as the
    // program makes its private files.
    bool ownPrivate = false;
};

struct Opened {
    int fd = -1;           // blocking again once it is known to be a regular file
    bool exists = false;   // anything holds the name, a dangling link too
    bool notAFile = false; // a FIFO, socket, device, folder or refused link holds it
    qint64 size = 0;
    QString error;         // why not, when something is there but fd < 0
};

// Opens `path` with `flags` (O_RDONLY, O_WRONLY|O_APPEND|O_CREAT, …) and
// never waits for a FIFO's other end. A file that breaks `rules` is closed
// again and reported as not a file.
Opened open(const QString& path, int flags, Rules rules = {}, mode_t createMode = 0600);

struct Contents {
    bool exists = false;   // anything holds the name, a dangling link too
    bool ok = false;       // a regular file, read
    bool notAFile = false; // a FIFO, socket, device, folder or refused link holds the name
    bool cut = false;      // tail(): the file held more before these bytes
    QByteArray bytes;
    QString error;         // why not, when something is there but not ok
};

// The whole content of a regular file of at most `maxBytes`; a larger one
// is an error.
Contents read(const QString& path, qint64 maxBytes, Rules rules = {});
// At most the last `maxBytes` of a regular file, whatever its size.
Contents tail(const QString& path, qint64 maxBytes, Rules rules = {});

} // namespace RegularFile
