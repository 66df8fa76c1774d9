#pragma once

#include "RegularFile.h"
#include "Result.h"

#include <QByteArray>
#include <QString>

// The program's own files (settings, the belly's index and journal, the
// ".hidden" lists, the rescue kit, …): written whole or not at all, and read
// without hanging on whatever sits at their name.
namespace AtomicFile {

// What a link at the name means to a write: the link itself is replaced by
// the new file, or the file it points to is (settings kept in a dot-file
// repository are often links).
enum class Links { replace, follow };

// Writes `bytes` into a new file beside `path`, checks that every byte was
// written and synced (a full disk shows there, not later), and only then
// renames it over `path`. On any failure the old file stays as it was and
// the new one is removed. `mode` -1 keeps the replaced file's mode, 0644 for
// a new file.
Result<void> write(const QString& path, const QByteArray& bytes, int mode = -1, Links links = Links::replace);

// Removes the temporary files that writes of `path` left behind when they
// were stopped half-way (the program killed during a save). Only regular
// files of this program's temporary pattern, untouched for a minute.
void removeLeftovers(const QString& path);

using Contents = RegularFile::Contents;

// The whole content of a regular file. A FIFO, a device or a folder at the
// name is reported at once, never opened for a blocking read; so is a file
// larger than `maxBytes`.
Contents read(const QString& path, qint64 maxBytes = 256 * 1024 * 1024);

} // namespace AtomicFile
