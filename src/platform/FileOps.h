#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

// File moves and creations that never replace anything. rename(2) silently
// replaces its target, so every move of a user's file goes through here.
namespace FileOps {

// True when anything holds the name, a dangling symbolic link included
// (lstat): such a name is taken for a move or an exclusive create.
bool exists(const QString& path);

// Moves a file, symlink or folder to `to`, which must not exist. Same file
// system: renameat2(RENAME_NOREPLACE). Across file systems: copy (times and
// permissions kept) under a partial-copy name beside `to`, fsync, compare
// with the source, rename it to `to`, then remove the source; on any failure
// the partial copy is removed and the source stays. A process killed while
// copying leaves the partial copy under its partial-copy name, never under
// the name `to`, and the source whole.
// A file that changes while it is copied, or that a process still holds
// open for writing when the copy is done (a download that paused), stays
// where it is: the move fails with kChangedWhileCopied.
// Fails with the system's reason when nothing was moved.
Result<void> moveNoReplace(const QString& from, const QString& to);

inline constexpr const char* kChangedWhileCopied = "the file changed while it was being copied (still being written?)";

// The names a copy across file systems has until it is complete: the
// prefix and eight hexadecimal digits. The rescue script knows it too.
inline constexpr const char* kPartialPrefix = ".nomlet-yarim-";
bool isPartialCopy(const QString& name);

// Creates a new file at `path` with O_CREAT|O_EXCL and writes `bytes`
// (fsync'd). Fails with EEXIST when anything is there already.
Result<void> createExclusive(const QString& path, const QByteArray& bytes, int mode = 0644);

} // namespace FileOps
