#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// File paths typed or pasted into the chat's input field, turned into
// attachments: what a change of the field inserted, when that names
// existing files. Paths of files that do not exist stay text.
namespace TypedPaths {

// The files named by the run that `now` inserted into `old`: one path, or
// one per non-empty line when every such line names an existing entry.
// Empty when the change deleted text or inserted anything else.
QList<QUrl> pathsTyped(const QString& old, const QString& now);

// One text as the address of an existing file or folder: an absolute path,
// a "~/" path or a "file://" address, with outer blanks and quotes dropped.
std::optional<QUrl> fileURL(const QString& text);

// The run of `now` between the part it shares with the start of `old` and
// the part it shares with its end, in user-perceived characters.
QString insertedRun(const QString& old, const QString& now);

} // namespace TypedPaths
