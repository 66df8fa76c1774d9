#pragma once

#include "privacy/Safety.h"

#include <QString>
#include <QStringList>

#include <functional>

// Runs a command-line tool for a tool of the AI: an argument list (no
// shell), a time limit, standard output and error read together while it
// runs, terminate on time-out and kill 3 s later, the whole process group
// included. The answer is one text: the exit status or the time-out as its
// first line, then the output, its middle cut when it is long.
namespace ToolRunner {

inline constexpr qint64 kKeptBytes = 400'000;
inline constexpr int kLongText = 9'000;
inline constexpr int kHead = 6'000;
inline constexpr int kTail = 2'500;
inline constexpr int kGraceMs = 3'000;

// The output as handed back: whole up to kLongText characters, otherwise
// its head, a marker and its tail.
QString cut(const QString& output);

// Runs to the end on the calling thread.
QString runNow(const QString& program, const QStringList& arguments, double timeoutSeconds,
               const QString& workingDirectory);

// Returns at once; `done` is called once, on a worker thread.
void run(const QString& program, const QStringList& arguments, double timeoutSeconds,
         const QString& workingDirectory, std::function<void(QString)> done);

// A sandboxed command, stopped with all it started at one of its bounds;
// the first line then says which.
QString runNow(const Safety::ShellCommand& command, double timeoutSeconds, const QString& workingDirectory);
void run(const Safety::ShellCommand& command, double timeoutSeconds, const QString& workingDirectory,
         std::function<void(QString)> done);

} // namespace ToolRunner
