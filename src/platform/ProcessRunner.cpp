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

// What /proc/<pid>/stat says of a process that the watch needs.
struct Stat {
    long long parent = 0;
    long long session = 0;
    qint64 cpuTicks = 0; // its own, and that of the ended children it waited for
    int threads = 0;
};

bool readStat(const char* pid, Stat& stat)
{
    char path[300]; // a name from /proc is short, but may be up to NAME_MAX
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
    unsigned long long utime = 0, stime = 0;
    long long cutime = 0, cstime = 0;
    // state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt utime stime cutime cstime
    // priority nice num_threads
    if (std::sscanf(rest + 1, " %c %lld %*d %lld %*d %*d %*u %*u %*u %*u %*u %llu %llu %lld %lld %*d %*d %d", &state,
                    &stat.parent, &stat.session, &utime, &stime, &cutime, &cstime, &stat.threads)
        != 8)
        return false;
    stat.cpuTicks = qint64(utime + stime) + cutime + cstime;
    return true;
}

// The memory process `pid` keeps for itself, from /proc/<pid>/status:
// anonymous and shared anonymous pages, not the files it maps (libraries
// that every process of a family shares would count once per process).
qint64 privateBytes(const char* pid)
{
    char path[300]; // a name from /proc is short, but may be up to NAME_MAX
    std::snprintf(path, sizeof path, "/proc/%s/status", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    buf[n] = 0;
    qint64 kib = 0;
    for (const char* field : {"\nRssAnon:", "\nRssShmem:"}) {
        if (const char* at = std::strstr(buf, field))
            kib += std::atoll(at + std::strlen(field));
    }
    return kib * 1024;
}

// The processes of one run: the program and everything it started, found
// by their parents wherever they went (a session, group or PID namespace of
// their own), and whatever is left in its session; with the memory they
// keep, their threads and the CPU time they used. A walk over /proc costs
// some milliseconds, so between walks only the memory of the members found
// last is read.
struct Family {
    qint64 bytes = 0;
    int tasks = 0;
    qint64 cpuMs = 0;
    std::vector<pid_t> members;

    void measure(pid_t root, bool walk)
    {
        if (walk) {
            find(root);
        } else {
            bytes = 0;
            for (const pid_t member : members)
                bytes += privateBytes(QByteArray::number(member).constData());
        }
    }

private:
    void find(pid_t root)
    {
        static const long ticks = std::max(1L, ::sysconf(_SC_CLK_TCK));
        struct Entry {
            pid_t pid;
            Stat stat;
        };
        std::vector<Entry> all;
        if (DIR* proc = ::opendir("/proc")) {
            while (const dirent* entry = ::readdir(proc)) {
                Stat stat;
                if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9' && readStat(entry->d_name, stat))
                    all.push_back({pid_t(std::atoll(entry->d_name)), stat});
            }
            ::closedir(proc);
        }
        std::vector<bool> in(all.size(), false);
        std::vector<size_t> found;
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].pid == root || all[i].stat.session == root) {
                in[i] = true;
                found.push_back(i);
            }
        }
        // Children of members are members, to any depth.
        std::vector<size_t> byParent(all.size());
        for (size_t i = 0; i < all.size(); ++i)
            byParent[i] = i;
        const auto parentOf = [&](size_t i) { return all[i].stat.parent; };
        std::sort(byParent.begin(), byParent.end(), [&](size_t a, size_t b) { return parentOf(a) < parentOf(b); });
        for (size_t next = 0; next < found.size(); ++next) {
            const long long pid = all[found[next]].pid;
            auto it = std::lower_bound(byParent.begin(), byParent.end(), pid,
                                       [&](size_t i, long long value) { return parentOf(i) < value; });
            for (; it != byParent.end() && parentOf(*it) == pid; ++it) {
                if (!in[*it]) {
                    in[*it] = true;
                    found.push_back(*it);
                }
            }
        }
        bytes = 0;
        tasks = 0;
        qint64 cpuTicks = 0;
        members.clear();
        for (size_t i = 0; i < all.size(); ++i) {
            if (!in[i])
                continue;
            members.push_back(all[i].pid);
            tasks += all[i].stat.threads;
            cpuTicks += all[i].stat.cpuTicks;
            bytes += privateBytes(QByteArray::number(all[i].pid).constData());
        }
        cpuMs = cpuTicks * 1000 / ticks;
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

    const bool watching = options.maxResident > 0 || options.maxTasks > 0 || options.maxCpuMs > 0;
    Family family;
    qint64 memoryCheckAt = 0;
    qint64 memoryWalkAt = 0;
    while (!hasExited(pid)) {
        const qint64 now = clock.elapsed();
        if (watching && !killed && now >= memoryCheckAt) {
            memoryCheckAt = now + kMemoryCheckMs;
            const bool walk = now >= memoryWalkAt;
            if (walk)
                memoryWalkAt = now + kMemoryWalkMs;
            family.measure(pid, walk);
            if (options.maxResident > 0 && family.bytes > options.maxResident)
                result.overMemory = true;
            // Threads and CPU time are counted on walks.
            else if (walk && options.maxTasks > 0 && family.tasks >= options.maxTasks)
                result.overTasks = true;
            else if (walk && options.maxCpuMs > 0 && family.cpuMs >= options.maxCpuMs)
                result.overCpu = true;
            if (result.overMemory || result.overTasks || result.overCpu) {
                // No grace: memory or processes are what runs out meanwhile.
                // A process that left the group is still of the family. Frozen
                // first and walked again until no new member shows: one started
                // after the last walk in a session of its own would otherwise
                // be in neither and, its parent killed, never be found again.
                killed = true;
                std::vector<pid_t> seen;
                for (int round = 0; round < 50; ++round) {
                    ::kill(-pid, SIGSTOP);
                    for (const pid_t member : family.members)
                        ::kill(member, SIGSTOP);
                    family.measure(pid, true);
                    std::vector<pid_t> now = family.members;
                    std::sort(now.begin(), now.end());
                    if (now == seen)
                        break;
                    seen = std::move(now);
                }
                ::kill(-pid, SIGKILL);
                for (const pid_t member : family.members)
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
        if (watching && !killed)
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
    if (result.timedOut || result.overMemory || result.overTasks || result.overCpu)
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
