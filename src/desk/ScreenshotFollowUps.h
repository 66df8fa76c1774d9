#pragma once

#include "belly/EatenFile.h"

#include <QList>
#include <QString>
#include <QStringList>

// What happens to fresh screenshots once the belly has eaten them: which
// files make the one PDF of a burst, which ones the AI names, and the
// requests to the AI. The requests carry names that AiFileNames made safe.
namespace ScreenshotFollowUps {

// For each of `shots` (the places the screenshots were found at) the
// newest belly record that came from there and whose place in the belly
// still exists; sorted by file name in canonical form, ties in belly order.
QStringList pdfSources(const QList<EatenFile>& belly, const QStringList& shots);

// Composed, lower case, runs of white space as one space, trimmed.
QString plain(const QString& text);
// True when two plain names match: equal, or, with `shot` of 10 characters
// or more, one containing the other.
bool sameName(const QString& shot, const QString& record);
// Those of `shots` whose names match a belly record, in order, each once.
QStringList inBelly(const QStringList& shots, const QList<EatenFile>& belly);

// The background engine's naming request for `names`.
QString namingRequest(const QStringList& names);
// The chat request that runs a saved mode's `prompt` on `names`.
QString modeRequest(const QStringList& names, const QString& prompt);

} // namespace ScreenshotFollowUps
