#include "ProcessRunner.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

extern char** environ;

namespace {

// Read per wake-up and after the end: enough for any pipe buffer, small
// enough that an endless writer cannot keep us from watching the clock.
constexpr qint64 kReadPerWake = 1 << 20;
constexpr qint64 kReadAfterExit = 4 << 20;

struct Fd {
    int fd = -1;
    ~Fd() { close(); }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

struct Pipe {
    Fd read;
    Fd write;
    bool open()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read.fd = fds[0];
        write.fd = fds[1];
        return true;
    }
};

// A NULL-terminated char* array over encoded strings.
struct CStrings {
    std::vector<QByteArray> storage;
    std::vector<char*> pointers;
    explicit CStrings(const QStringList& list)
    {
        for (const QString& s : list)
            storage.push_back(s.toUtf8());
        for (QByteArray& s : storage)
            pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
    char** data() { return pointers.data(); }
};

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Reads what is there (up to `budget`), keeping at most `max` bytes in
// `into`. Closes the pipe at its end.
void drain(Fd& pipe, QByteArray& into, qint64 max, qint64 budget, bool& truncated)
{
    char buf[65536];
    while (pipe.fd >= 0 && budget > 0) {
        const ssize_t n = ::read(pipe.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                pipe.close();
            return;
        }
        if (n == 0) {
            pipe.close();
            return;
        }
        budget -= n;
        const qint64 room = qMax<qint64>(0, max - into.size());
        into.append(buf, qMin<qint64>(room, n));
        if (n > room)
            truncated = true;
    }
}

int openPidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    return -1;
#endif
}

bool hasExited(pid_t pid)
{
    siginfo_t info;
    info.si_pid = 0;
    if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno != EINTR; // not ours to wait for any more: nothing left to watch
    return info.si_pid == pid;
}

// Keeps a SIGPIPE from writing to a child that closed its input in this
// thread only, and swallows the one such a write raises.
class PipeSignalGuard {
public:
    PipeSignalGuard()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~PipeSignalGuard() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    void consume()
    {
        const struct timespec zero = {0, 0};
        while (sigtimedwait(&m_pipe, nullptr, &zero) == SIGPIPE) {
        }
    }

private:
    sigset_t m_pipe;
    sigset_t m_old;
};

} // namespace

ProcessRunner::Result ProcessRunner::run(const Options& options)
{
    QElapsedTimer clock;
    clock.start();
    Result result;
    if (options.program.isEmpty()) {
        result.startError = QStringLiteral("no program given");
        return result;
    }

    Pipe in, out, err;
    if (!in.open() || !out.open() || (!options.mergeChannels && !err.open())) {
        result.startError = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read.fd, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write.fd, 1);
    posix_spawn_file_actions_adddup2(&actions, options.mergeChannels ? out.write.fd : err.write.fd, 2);
    const QByteArray workDir = QFile::encodeName(options.workingDirectory);
    if (!workDir.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, workDir.constData());
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    // A session of its own (so a group to signal, and no terminal to read),
    // and none of our blocked or ignored signals.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t noSignals, allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    sigdelset(&allSignals, SIGKILL);
    sigdelset(&allSignals, SIGSTOP);
    posix_spawnattr_setsigmask(&attr, &noSignals);
    posix_spawnattr_setsigdefault(&attr, &allSignals);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    CStrings argv(QStringList{options.program} + options.arguments);
    std::optional<CStrings> envp;
    if (options.environment)
        envp.emplace(*options.environment);
    const QByteArray program = QFile::encodeName(options.program);

    pid_t pid = -1;
    const int spawnError = posix_spawnp(&pid, program.constData(), &actions, &attr, argv.data(),
                                        envp ? envp->data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    in.read.close();
    out.write.close();
    err.write.close();
    if (spawnError != 0) {
        result.startError = QStringLiteral("%1: %2").arg(options.program, QString::fromLocal8Bit(std::strerror(spawnError)));
        return result;
    }
    result.started = true;

    setNonBlocking(in.write.fd);
    setNonBlocking(out.read.fd);
    if (err.read.fd >= 0)
        setNonBlocking(err.read.fd);
    if (options.stdinBytes.isEmpty())
        in.write.close();

    PipeSignalGuard pipeSignal;
    Fd pidfd;
    pidfd.fd = openPidfd(pid);
    qint64 written = 0;
    qint64 termAt = -1;
    bool killed = false;

    while (!hasExited(pid)) {
        const qint64 now = clock.elapsed();
        if (!result.timedOut && now >= options.timeoutMs) {
            result.timedOut = true;
            termAt = now;
            ::kill(-pid, SIGTERM);
        }
        if (result.timedOut && !killed && now >= termAt + options.graceMs) {
            killed = true;
            ::kill(-pid, SIGKILL);
        }
        qint64 wait = killed ? 100 : (result.timedOut ? termAt + options.graceMs : options.timeoutMs) - now;
        if (pidfd.fd < 0)
            wait = qMin<qint64>(wait, 20); // no exit notification: look now and then
        wait = std::clamp<qint64>(wait, 0, 1000);

        pollfd fds[4];
        int count = 0;
        const auto watch = [&](int fd, short events) {
            fds[count] = {fd, events, 0};
            ++count;
        };
        watch(out.read.fd, POLLIN);
        watch(err.read.fd, POLLIN);
        watch(in.write.fd, POLLOUT);
        watch(pidfd.fd, POLLIN);
        ::poll(fds, nfds_t(count), int(wait)); // on EINTR the revents stay 0

        if (fds[0].revents)
            drain(out.read, result.stdoutBytes, options.maxOutput, kReadPerWake, result.truncated);
        if (fds[1].revents)
            drain(err.read, result.stderrBytes, options.maxOutput, kReadPerWake, result.truncated);
        if (fds[2].revents) {
            const ssize_t n = ::write(in.write.fd, options.stdinBytes.constData() + written,
                                      size_t(options.stdinBytes.size() - written));
            if (n > 0)
                written += n;
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                if (errno == EPIPE)
                    pipeSignal.consume();
                in.write.close(); // the child does not read its input
            }
            if (written == options.stdinBytes.size())
                in.write.close();
        }
    }

    // What the child wrote before it ended is in the pipes. Its descendants
    // may still hold them open: take what is there, do not wait for them.
    drain(out.read, result.stdoutBytes, options.maxOutput, kReadAfterExit, result.truncated);
    drain(err.read, result.stderrBytes, options.maxOutput, kReadAfterExit, result.truncated);
    // The child is not reaped yet, so its group id cannot have been reused.
    if (result.timedOut)
        ::kill(-pid, SIGKILL);

    int status = 0;
    pid_t reaped;
    while ((reaped = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // When someone else reaped it (SIGCHLD ignored), its status is lost: exitCode stays -1.
    if (reaped == pid && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (reaped == pid && WIFSIGNALED(status)) {
        result.crashed = true;
        result.signal = WTERMSIG(status);
    }
    result.durationMs = clock.elapsed();
    return result;
}
