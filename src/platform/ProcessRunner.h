#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Runs one child process to its end: a program with an argument list (no
// shell), a time limit, its output read while it runs. The child runs in a
// session and process group of its own under a small keeper process; on
// time-out the whole group gets SIGTERM, then SIGKILL after the grace
// period; past a bound of memory, threads or CPU time every process it
// started is killed at once. When this process dies, even by SIGKILL, the keeper kills the
// whole group, so no child or grandchild outlives it. Works on any thread
// and needs no event loop.
class ProcessRunner {
public:
    struct Options {
        QString program;                        // a path, or a name looked up in this process's PATH
        QStringList arguments;
        QString workingDirectory;               // empty: this process's
        std::optional<QStringList> environment; // "NAME=value" entries replacing the whole environment
        QByteArray stdinBytes;                  // written to the child, then its input is closed
        int timeoutMs = 60000;
        int graceMs = 3000;
        bool mergeChannels = false;             // stderr into the same pipe as stdout
        qint64 maxOutput = 64 * 1024 * 1024;    // per channel; more is read and dropped
        qint64 maxAddressSpace = 0;             // bytes of address space the program may map; 0: no limit
        // Bytes the program and every process it started may keep in memory
        // together (their own resident pages, not the files they map; looked
        // at every kMemoryCheckMs, new processes found every kMemoryWalkMs);
        // past it the whole lot is killed at once. 0: no limit.
        qint64 maxResident = 0;
        // Threads the program and every process it started may have
        // together, and CPU time they may use together (counted on each walk,
        // with that of the processes that ended); at the bound the whole lot
        // is killed at once. 0: no limit.
        int maxTasks = 0;
        qint64 maxCpuMs = 0;
    };
    static constexpr int kMemoryCheckMs = 50;
    static constexpr int kMemoryWalkMs = 250;

    struct Result {
        bool started = false;
        QString startError;
        bool timedOut = false;
        int exitCode = -1;     // when it exited
        bool crashed = false;  // ended by a signal
        int signal = 0;
        QByteArray stdoutBytes; // everything, when the channels are merged
        QByteArray stderrBytes;
        bool overMemory = false; // killed for keeping more than maxResident in memory
        bool overTasks = false;  // killed for reaching maxTasks threads
        bool overCpu = false;    // killed for using maxCpuMs of CPU time
        bool truncated = false; // some output went beyond maxOutput
        qint64 durationMs = 0;

        bool ok() const
        {
            return started && !timedOut && !overMemory && !overTasks && !overCpu && !crashed && exitCode == 0;
        }
    };

    static Result run(const Options& options);
};
