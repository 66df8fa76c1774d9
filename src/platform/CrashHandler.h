#pragma once

#include <QByteArray>
#include <QString>

// Leaves a report behind when the program dies of a fatal signal (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS), so that the next start
// can offer it. A report is "<prefix>-<UTC time>.ips" in the folder given:
// a one-line JSON header, a line feed, and a JSON body with the signal and
// the crashing thread's frames (image names, offsets and symbol names, never
// a path or anything the user wrote). The handler writes only through a
// folder opened beforehand and allocates nothing; afterwards the signal
// takes its default course, so the exit status stays what it would be.
namespace CrashHandler {

// `header` is the report's first line, a compact JSON object. False when the
// folder cannot be made or opened (then nothing is installed).
bool install(const QString& folder, const QString& prefix, const QByteArray& header);

} // namespace CrashHandler
