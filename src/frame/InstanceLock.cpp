/*
 * Lets one process at a time work on a data folder. acquire takes a kernel lock on a file in that
 * folder, and guardSingleInstance turns the outcome into an answer for its caller: nothing when
 * this process holds the lock, 0 when another one does, 1 when the folder could not be used.
 */
#include "InstanceLock.h"

#include "base/Lang.h"
#include "frame/ReopenChannel.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

InstanceLock::Result InstanceLock::acquire(const QString& dir)
{
    Result result;
    result.path = dir + '/' + kFileName;

    QString reason;
    if (!Paths::makePrivateDir(dir, &reason)) {
        // Only the reason is set on this path; the outcome stays as Result starts it.
        result.reason = reason;
        return result;
    }
    // O_CLOEXEC keeps the descriptor out of programs started later: one that inherited it would
    // keep the lock after this process ends.
    const int fd = ::open(QFile::encodeName(result.path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        result.reason = systemReason(errno);
        return result;
    }
    // LOCK_NB answers at once instead of waiting for the other process. The kernel drops the lock
    // when its holder ends, even by a crash, so a file left behind blocks nobody. A second acquire
    // on the same folder in this process would be refused too, since flock ties the lock to the
    // opened file and not to the process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        // Only a refused lock means another instance; anything else is a
        // real problem with the folder and gets its own answer.
        if (error == EWOULDBLOCK) {
            result.outcome = Outcome::HeldElsewhere;
        } else {
            result.reason = systemReason(error);
        }
        return result;
    }
    // Never closed: the lock lives as long as the process.
    result.outcome = Outcome::Held;
    return result;
}

std::optional<int> guardSingleInstance(Prompter& prompter, const QString& dataDir)
{
    const InstanceLock::Result lock = InstanceLock::acquire(dataDir);
    switch (lock.outcome) {
    case InstanceLock::Outcome::Held:
        return std::nullopt;
    case InstanceLock::Outcome::HeldElsewhere:
        // The running one comes forward; only when it does not answer is
        // there anything to tell.
        if (ReopenChannel::askRunning(dataDir))
            return 0;
        prompter.alert({
            L("Zumbak zaten çalışıyor", "The monster is already running"),
            L("Başka bir Nomlet açık. Önce onu 👾 menüsünden (bildirim alanındaki simge ya da canavara sağ tık) kapat, sonra bunu yeniden aç.",
              "Another Nomlet is open. Quit it from the 👾 menu (the tray icon, or right-click the monster) first, then open this one again."),
            {L("Tamam", "OK")},
            Prompter::Alert::Style::Informational,
        });
        return 0;
    case InstanceLock::Outcome::Failed:
        break;
    }
    prompter.alert({
        L("Veri klasörü kullanılamıyor", "The data folder can't be used"),
        L("Nomlet veri klasörünü açamadı: \\(path) (\\(reason)). Klasörün izinlerini ve diskte yer olup olmadığını kontrol et.",
          "Nomlet couldn't open its data folder: \\(path) (\\(reason)). Check the folder's permissions and that the disk has free space.",
          {lock.path, lock.reason}),
        {L("Tamam", "OK")},
        Prompter::Alert::Style::Critical,
    });
    return 1;
}
