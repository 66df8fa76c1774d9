#pragma once

#include <QString>

#include <optional>

class Prompter;

// The single-instance lock: an exclusive, non-blocking flock on the file
// "kilit" in the data folder, held until the process ends (the system drops
// it on exit or crash, so a left-over file never blocks a start).
class InstanceLock {
public:
    enum class Outcome {
        Held,         // this process is the only instance
        HeldElsewhere, // another process holds the lock
        Failed,        // the folder or the file cannot be used
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString reason; // the system's reason when Failed
        QString path;   // the lock file
    };

    static constexpr const char* kFileName = "kilit";

    // Creates `dir` (0700) when missing and takes the lock; on success the
    // descriptor stays open for the life of the process.
    static Result acquire(const QString& dir);
};

// Start-up: takes the lock in the data folder. Returns nothing when this
// process may go on; otherwise the value is the exit status: 0 for another
// instance (asked to come forward; an alert only when it does not answer),
// 1 for a data folder that can't be used (after an alert).
std::optional<int> guardSingleInstance(Prompter& prompter, const QString& dataDir);
