#include "ProcessRunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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

// The session and the resident bytes of process `pid`, from /proc.
bool readStat(const char* pid, long long& session, qint64& resident)
{
    static const long pageSize = ::sysconf(_SC_PAGESIZE);
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[1024];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    buf[n] = 0;
    // The name may hold spaces and parentheses: the fields start after the last ')'.
    const char* rest = std::strrchr(buf, ')');
    if (!rest)
        return false;
    char state = 0;
    long long parent = 0, group = 0, rss = 0;
    // state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime stime cutime cstime
    // priority nice num_threads itrealvalue starttime vsize rss
    if (std::sscanf(rest + 1, " %c %lld %lld %lld %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %*u %*u %lld",
                    &state, &parent, &group, &session, &rss)
        != 5)
        return false;
    resident = qint64(rss) * pageSize;
    return true;
}

// The processes of the session `session` leads, with their resident
// memory. Address space is not the measure: a program maps far more than
// it uses (x264 reserves per thread). A walk over /proc costs some
// milliseconds, so between walks only the members found last are read.
struct SessionMemory {
    qint64 bytes = 0;
    std::vector<pid_t> members;

    void measure(pid_t session, bool walk)
    {
        bytes = 0;
        std::vector<pid_t> found;
        const auto count = [&](const char* pid) {
            long long sid = 0;
            qint64 resident = 0;
            if (!readStat(pid, sid, resident) || sid != session)
                return;
            found.push_back(pid_t(std::atoll(pid)));
            bytes += resident;
        };
        if (walk) {
            if (DIR* proc = ::opendir("/proc")) {
                while (const dirent* entry = ::readdir(proc))
                    if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9')
                        count(entry->d_name);
                ::closedir(proc);
            }
        } else {
            for (const pid_t member : members)
                count(QByteArray::number(member).constData());
        }
        members = std::move(found);
    }
};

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

// What the two processes after the fork need, prepared before it: after a
// fork of a threaded process only async-signal-safe calls are allowed.
struct Launch {
    const char* path = nullptr;
    char** argv = nullptr;
    char** envp = nullptr;
    int fds[3] = {-1, -1, -1}; // become the program's 0, 1 and 2
    int errorPipe = -1;        // write end, close-on-exec: the errno of a failed start
    const char* workDir = nullptr;
    rlim_t addressSpace = 0;
    pid_t parent = 0;
};

[[noreturn]] void failStart(const Launch& l, int err)
{
    const ssize_t n = ::write(l.errorPipe, &err, sizeof err);
    (void)n;
    ::_exit(127);
}

// The program itself, a child of the keeper.
[[noreturn]] void execProgram(const Launch& l)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL); // should the keeper die first
    if (l.addressSpace > 0) {
        const struct rlimit limit = {l.addressSpace, l.addressSpace};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            failStart(l, errno);
    }
    for (int target = 0; target < 3; ++target) {
        const int fd = l.fds[target];
        if (fd == target ? ::fcntl(fd, F_SETFD, 0) != 0 : ::dup2(fd, target) != target)
            failStart(l, errno);
    }
    if (l.workDir && ::chdir(l.workDir) != 0)
        failStart(l, errno);
    if (l.errorPipe > 3)
        ::close_range(3, unsigned(l.errorPipe) - 1, 0);
    ::close_range(unsigned(l.errorPipe) + 1, ~0U, 0);
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &standard, nullptr); // fails harmlessly for SIGKILL, SIGSTOP and libc's own
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(l.path, l.argv, l.envp);
    failStart(l, errno);
}

// The keeper: leads the program's session and group, reports how the
// program ended as its own end, and kills the whole group when the process
// that started it dies. Every signal is blocked here (the parent blocked
// them before the fork) and taken with sigwaitinfo.
[[noreturn]] void keep(const Launch& l)
{
    ::setsid();
    ::prctl(PR_SET_PDEATHSIG, SIGHUP);
    if (::getppid() != l.parent)
        failStart(l, ECHILD); // the parent is gone already
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &standard, nullptr); // an ignored SIGCHLD would reap the program for us
    const pid_t program = ::_Fork();
    if (program == 0)
        execProgram(l);
    if (program < 0)
        failStart(l, errno);
    ::close_range(0, ~0U, 0); // the pipes are the program's alone

    sigset_t wanted;
    sigemptyset(&wanted);
    for (const int sig : {SIGCHLD, SIGHUP, SIGTERM, SIGINT, SIGQUIT})
        sigaddset(&wanted, sig);
    for (;;) {
        siginfo_t info;
        const int sig = ::sigwaitinfo(&wanted, &info);
        if (sig == SIGHUP && ::getppid() != l.parent)
            ::kill(0, SIGKILL); // the whole group, the keeper too
        if (sig != SIGCHLD)
            continue; // a time-out's SIGTERM reaches the program as well: wait for it
        int status = 0;
        if (::waitpid(program, &status, WNOHANG) != program)
            continue;
        if (WIFEXITED(status))
            ::_exit(WEXITSTATUS(status));
        if (WIFSIGNALED(status)) {
            const int end = WTERMSIG(status);
            const struct rlimit noCore = {0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::sigaction(end, &standard, nullptr);
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, end);
            ::sigprocmask(SIG_UNBLOCK, &one, nullptr);
            ::kill(::getpid(), end);
            ::_exit(128 + end);
        }
    }
}

// The program's path as execve needs it: a name without a slash is looked
// up in this process's PATH.
QByteArray programPath(const QString& program)
{
    if (program.contains('/'))
        return QFile::encodeName(program);
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? QByteArray() : QFile::encodeName(found);
}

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

    Pipe errorPipe;
    const QByteArray program = programPath(options.program);
    if (program.isEmpty()) {
        result.startError = QStringLiteral("%1: %2").arg(options.program, QString::fromLocal8Bit(std::strerror(ENOENT)));
        return result;
    }
    if (!errorPipe.open()) {
        result.startError = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    CStrings argv(QStringList{options.program} + options.arguments);
    std::optional<CStrings> envp;
    if (options.environment)
        envp.emplace(*options.environment);
    const QByteArray workDir = QFile::encodeName(options.workingDirectory);

    Launch launch;
    launch.path = program.constData();
    launch.argv = argv.data();
    launch.envp = envp ? envp->data() : environ;
    launch.fds[0] = in.read.fd;
    launch.fds[1] = out.write.fd;
    launch.fds[2] = options.mergeChannels ? out.write.fd : err.write.fd;
    launch.errorPipe = errorPipe.write.fd;
    launch.workDir = workDir.isEmpty() ? nullptr : workDir.constData();
    launch.addressSpace = rlim_t(std::max<qint64>(0, options.maxAddressSpace));
    launch.parent = ::getpid();

    // The keeper starts with every signal blocked; this thread gets its own
    // mask back at once.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t pid = ::_Fork();
    if (pid == 0)
        keep(launch);
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    in.read.close();
    out.write.close();
    err.write.close();
    errorPipe.write.close();
    if (pid < 0) {
        result.startError = QString::fromLocal8Bit(std::strerror(forkError));
        return result;
    }
    // Nothing arrives when the program started: its copy closed on exec.
    int startErrno = 0;
    ssize_t got;
    while ((got = ::read(errorPipe.read.fd, &startErrno, sizeof startErrno)) < 0 && errno == EINTR) {
    }
    if (got == sizeof startErrno) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.startError = QStringLiteral("%1: %2").arg(options.program, QString::fromLocal8Bit(std::strerror(startErrno)));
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

    SessionMemory memory;
    qint64 memoryCheckAt = 0;
    qint64 memoryWalkAt = 0;
    while (!hasExited(pid)) {
        const qint64 now = clock.elapsed();
        if (options.maxResident > 0 && !killed && now >= memoryCheckAt) {
            memoryCheckAt = now + kMemoryCheckMs;
            const bool walk = now >= memoryWalkAt;
            if (walk)
                memoryWalkAt = now + kMemoryWalkMs;
            memory.measure(pid, walk);
            if (memory.bytes > options.maxResident) {
                // No grace: memory is what runs out meanwhile. A process
                // that left the group is still of the session.
                result.overMemory = true;
                killed = true;
                ::kill(-pid, SIGKILL);
                for (const pid_t member : memory.members)
                    ::kill(member, SIGKILL);
            }
        }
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
        if (options.maxResident > 0 && !killed)
            wait = qMin<qint64>(wait, memoryCheckAt - now);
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
    if (result.timedOut || result.overMemory)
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
