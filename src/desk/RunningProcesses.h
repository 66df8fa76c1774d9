#pragma once

#include <QString>
#include <QStringList>

// What runs on this machine, read from /proc. Callable from any thread.
namespace RunningProcesses {

// The most processes and the longest path looked at.
inline constexpr int kMaxProcesses = 4096;

// The executable names of the running processes, duplicates kept. A
// process of another user, whose executable cannot be read, gives the name
// the kernel keeps for it.
QStringList names();
// The process's executable; empty when it cannot be read.
QString path(int pid);

} // namespace RunningProcesses
