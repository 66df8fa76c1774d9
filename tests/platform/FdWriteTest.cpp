#include "platform/FdWrite.h"
#include "support/TestHome.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> interrupted = false;

void noteInterrupt(int)
{
    interrupted = true;
}

class FdWriteTest : public HomeTest {};

// Whether the thread is waiting in write(2): the kernel's own word for it.
bool inWrite(pid_t tid)
{
    QFile syscall(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
    return syscall.open(QIODevice::ReadOnly) && syscall.readAll().startsWith(QByteArray::number(SYS_write) + ' ');
}

// A pipe already full, its writer interrupted by a signal without SA_RESTART
// twice: first before the write moved anything (EINTR), then after the
// reader made room and it moved some (a short write). Every byte still
// arrives, in order.
TEST_F(FdWriteTest, APipeTakesEverythingThroughInterruptedWrites)
{
    int p[2];
    ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
    const int capacity = ::fcntl(p[1], F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    const QByteArray before(capacity, 'x');
    ASSERT_EQ(::write(p[1], before.constData(), size_t(capacity)), capacity);
    QByteArray data(4 * capacity + 123, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 251);

    struct sigaction interrupt = {}, old = {};
    interrupt.sa_handler = noteInterrupt;
    sigemptyset(&interrupt.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &interrupt, &old), 0);

    const pthread_t writer = ::pthread_self();
    const pid_t writerTid = pid_t(::syscall(SYS_gettid));
    std::atomic<bool> finished = false;
    QByteArray got;
    std::thread reader([&] {
        char buf[4096];
        for (int round = 0; round < 2 && !finished; ++round) {
            // Full, and the writer waiting in write(): interrupt it there,
            // and read only once its write has come back.
            for (int queued = 0; !finished && (queued < capacity || !inWrite(writerTid));)
                if (::ioctl(p[0], FIONREAD, &queued) != 0 || queued < capacity || !inWrite(writerTid))
                    ::usleep(1000);
            if (finished)
                break;
            interrupted = false;
            ::pthread_kill(writer, SIGUSR1);
            while (!interrupted)
                ::usleep(1000);
            const ssize_t n = ::read(p[0], buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
        }
        for (;;) {
            const ssize_t n = ::read(p[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            got.append(buf, n);
        }
    });
    const bool ok = writeAll(p[1], data.constData(), std::size_t(data.size()));
    finished = true;
    ::close(p[1]);
    reader.join();
    ::close(p[0]);
    ::sigaction(SIGUSR1, &old, nullptr);

    EXPECT_TRUE(ok);
    EXPECT_EQ(got.size(), before.size() + data.size());
    EXPECT_TRUE(got == before + data);
}

// A full device takes nothing: false, with the device's own reason kept.
TEST_F(FdWriteTest, AFullDeviceFailsWithItsReason)
{
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    errno = 0;
    EXPECT_FALSE(writeAll(fd, "abc", 3));
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
}

// A file size limit of 4 bytes cuts a 10-byte write short: the rest is
// tried, and its refusal (EFBIG) is what the caller hears; nothing is
// reported written that was not. In a child, as the limit is the process's.
TEST_F(FdWriteTest, AShortWriteIsContinuedAndItsEndReported)
{
    const QString path = home.root() + "/limited";
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {4, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(2);
        errno = 0;
        const bool ok = writeAll(fd, "0123456789", 10);
        ::_exit(ok ? 3 : errno == EFBIG ? 0 : 4);
    }
    ::close(fd);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no limit, 3: reported written, 4: another reason";
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("0123"));
}

} // namespace
