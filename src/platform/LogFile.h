#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// An event log that other threads append to and that never grows without
// bound: past kMaxBytes the file moves to "<name>.1" (replacing the one
// before) and a new one begins. Only a regular file is written, so a FIFO
// or a link planted at the name stops nothing and leads nowhere.
namespace LogFile {

inline constexpr qint64 kMaxBytes = 1024 * 1024;

// The name the full log moves to.
QString previous(const QString& file);

// Appends `line` in one write on an O_APPEND descriptor: lines from several
// threads never interleave. Failures are dropped.
void append(const QString& file, const QByteArray& line);

// The last `count` non-empty lines, reaching into the previous file when the
// current one holds fewer; reads no more than the ends of the files. Empty
// when neither can be read; nothing that is not valid UTF-8.
QStringList lastLines(const QString& file, int count);

} // namespace LogFile
