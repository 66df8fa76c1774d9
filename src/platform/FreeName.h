#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

// Names for new files that never replace anything: the wanted name, then
// "stem 2.ext", "stem 3.ext", … A name counts as taken when anything is
// there (lstat: a folder or a dangling symbolic link too). A name longer
// than the file system allows is shortened at the end of its stem, whole
// characters only, so that the counter and the extension always fit.
namespace FreeName {

// A name split for numbering. The extension part is the last dot and what
// follows it, on a name that does not begin with a dot and does not end
// with it: "arsiv.tar.gz" is "arsiv.tar" + ".gz"; "Notlar", ".env" and
// "Notlar." are all stem.
struct Split {
    QString stem;
    QString ext; // with its dot, or empty
};
Split split(const QString& name);

// The first free path in `folder` for `stem` and `ext` (the extension part
// with its dot, or empty). Only looks: a create or a move must still take
// the next name when another writer got there first, as the two below do.
QString find(const QString& folder, const QString& stem, const QString& ext);
// The same for a wanted path, its name split as above; the path exactly as
// given when it is free.
QString find(const QString& wanted);

// Moves `from` to the free path; a name taken between the look and the
// move makes it take the next one. The path it went to, or the reason.
Result<QString> moveTo(const QString& from, const QString& folder, const QString& stem, const QString& ext);
Result<QString> moveTo(const QString& from, const QString& wanted);

// Creates a file holding `bytes` exclusively at the free path, so that two
// writers never share a name. The path it made, or the reason.
Result<QString> create(const QString& folder, const QString& stem, const QString& ext, const QByteArray& bytes = {},
                       int mode = 0644);

} // namespace FreeName
