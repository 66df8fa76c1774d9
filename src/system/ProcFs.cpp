/*
 * Reads machine and process figures from the kernel's text files below two configurable roots.
 * Each call opens and parses its files afresh and keeps nothing between calls, so counters come
 * back as running totals and a rate needs two samples. Unreadable or malformed input yields an
 * empty or zero result instead of an error. Process data takes two routes, by full path for one
 * process and relative to a single open folder for a whole list, and both end in the same parser.
 */
#include "system/ProcFs.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Anything that is not a number, an empty text included, becomes 0, so a missing counter adds
// nothing to a sum. Callers that must tell 0 from missing have to check the text themselves.
quint64 toU64(const QByteArray& text)
{
    bool ok = false;
    const quint64 v = text.trimmed().toULongLong(&ok);
    return ok ? v : 0;
}

// The kB value of a "Key:   123 kB" line.
std::optional<quint64> kbField(const QByteArray& text, const QByteArray& key)
{
    int at = 0;
    while ((at = text.indexOf(key, at)) >= 0) {
        // The key counts only at the start of a line; otherwise "Pss:" would also match inside
        // "SwapPss:".
        if (at == 0 || text[at - 1] == '\n') {
            // The last line may lack a newline; a length of -1 then takes the rest of the text.
            // "MemTotal:   16 kB" simplifies to "16" and "kB" and returns 16384.
            const int end = text.indexOf('\n', at);
            const QList<QByteArray> parts = text.mid(at + key.size(), end < 0 ? -1 : end - at - key.size())
                                                .simplified()
                                                .split(' ');
            bool ok = false;
            const quint64 v = parts.value(0).toULongLong(&ok);
            if (ok)
                return v * 1024;
            return std::nullopt;
        }
        at += key.size();
    }
    return std::nullopt;
}

// Reads an open descriptor to its end or `limit` bytes, then closes it.
// With `shortIsEnd`, a read that does not fill the buffer is the end: so it
// is for the kernel's small per-process files, which saves a read of each.
QByteArray readAndClose(int fd, int limit, bool shortIsEnd = false)
{
    QByteArray data;
    char buffer[8192];
    // The limit decides whether another read starts, but does not cut what a read brought: with a
    // limit of 256, one read may still return 8192 bytes.
    while (data.size() < limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; that is not the end of the file.
        if (n < 0 && errno == EINTR)
            continue;
        // An error ends the loop like the end of the file does, and what was read before it is
        // still returned.
        if (n <= 0)
            break;
        data.append(buffer, int(n));
        if (shortIsEnd && std::size_t(n) < sizeof buffer)
            break;
    }
    ::close(fd);
    return data;
}

} // namespace

ProcFs::ProcFs(QString procRoot, QString sysRoot)
    : m_proc(std::move(procRoot))
    , m_sys(std::move(sysRoot))
{
}

QByteArray ProcFs::readFile(const QString& path, int limit)
{
    // /proc files report no size: read until the end, within a limit; never
    // wait on anything that is not a plain file of the kernel or a fixture.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // A file that cannot be opened and an empty one look the same to the caller.
    if (fd < 0)
        return {};
    return readAndClose(fd, limit);
}

std::optional<ProcFs::CpuTicks> ProcFs::cpuTicks() const
{
    const QByteArray text = readFile(m_proc + "/stat", 4096);
    // The blank after "cpu" selects the line for all cores; "cpu0" and its like do not match.
    if (!text.startsWith("cpu "))
        return std::nullopt;
    const QList<QByteArray> f = text.left(text.indexOf('\n')).simplified().split(' ');
    if (f.size() < 5)
        return std::nullopt;
    // Columns missing from a shorter line count as 0; only the first four figures are required.
    const auto at = [&](int i) { return i < f.size() ? toU64(f[i]) : 0; };
    // cpu user nice system idle iowait irq softirq steal (guest time is in user)
    CpuTicks t;
    // For "cpu 10 0 5 80 5 0 0 0", busy is 15 and total is 100. The ticks add up from boot, so a
    // load is the growth of busy divided by the growth of total between two calls.
    t.busy = at(1) + at(2) + at(3) + at(6) + at(7) + at(8);
    t.total = t.busy + at(4) + at(5);
    return t;
}

double ProcFs::memoryUsed() const
{
    const QByteArray text = readFile(m_proc + "/meminfo");
    const auto total = kbField(text, "MemTotal:");
    const auto available = kbField(text, "MemAvailable:");
    // The zero check also protects the division below.
    if (!total || !available || *total == 0)
        return 0;
    // With 16 GB in total and 4 GB available this is 0.75. Subtracting as doubles lets a larger
    // available figure go negative and be clamped, where unsigned numbers would wrap.
    const double used = (double(*total) - double(*available)) / double(*total);
    return std::clamp(used, 0.0, 1.0);
}

quint64 ProcFs::memoryTotal() const
{
    return kbField(readFile(m_proc + "/meminfo"), "MemTotal:").value_or(0);
}

int ProcFs::pressureLevel() const
{
    const QByteArray text = readFile(m_proc + "/pressure/memory", 4096);
    if (text.isEmpty())
        return 0;
    std::optional<double> some, full;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        for (const QByteArray& part : parts) {
            // A line reads like "some avg10=12.50 avg60=3.10 …": its first word says which share
            // it gives, and the six characters of "avg10=" are cut off before the number is
            // parsed.
            if (!part.startsWith("avg10="))
                continue;
            bool ok = false;
            const double v = part.mid(6).toDouble(&ok);
            if (!ok)
                continue;
            if (parts[0] == "some")
                some = v;
            else if (parts[0] == "full")
                full = v;
        }
    }
    // A readable file without either figure is treated like an unreadable one.
    if (!some && !full)
        return 0;
    // The critical level is tested first, since full pressure normally comes with some pressure.
    // With some at 35 and full at 12 the result is critical; with full at 4 it is a warning.
    if (full && *full >= kCriticalFullAvg10)
        return kPressureCritical;
    if (some && *some >= kWarningSomeAvg10)
        return kPressureWarning;
    return kPressureNormal;
}

std::pair<quint64, quint64> ProcFs::networkBytes() const
{
    quint64 down = 0, up = 0;
    const QByteArray text = readFile(m_proc + "/net/dev");
    for (const QByteArray& line : text.split('\n')) {
        // The two heading lines hold no colon and drop out here. Splitting at the colon also works
        // when the first counter follows it without a blank.
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        if (name.isEmpty() || name == "lo")
            continue;
        const QList<QByteArray> f = line.mid(colon + 1).simplified().split(' ');
        if (f.size() < 9)
            continue;
        // After the colon come eight receive columns, then the transmit columns: f[0] is bytes
        // received, f[8] bytes sent. The sums can fall between two calls when an interface
        // disappears, so a difference must not be assumed positive.
        down += toU64(f[0]);
        up += toU64(f[8]);
    }
    return {down, up};
}

std::pair<std::optional<int>, bool> ProcFs::batteryState() const
{
    const QString base = m_sys + "/class/power_supply";
    // Sorted by name, so that with several batteries the same one is chosen each time.
    QStringList names = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString dir = base + '/' + name;
        const auto read = [&](const char* file) { return readFile(dir + '/' + QLatin1String(file), 256).trimmed(); };
        // A supply without a scope file reads as empty there and passes.
        if (read("type") != "Battery" || read("scope") == "Device")
            continue;
        std::optional<int> percent;
        bool ok = false;
        const int capacity = read("capacity").toInt(&ok);
        if (ok) {
            percent = capacity;
        } else {
            // Without a usable capacity file the percent is worked out from energy, else from
            // charge: 40 now of 50 full gives 80.
            for (const auto& [now, full] : {std::pair{"energy_now", "energy_full"}, std::pair{"charge_now", "charge_full"}}) {
                const quint64 n = toU64(read(now));
                const quint64 f = toU64(read(full));
                // A full value of 0 would divide by zero. The text of the first file is checked
                // because a missing file and a truly empty battery both parse as 0.
                if (f >= 1 && !read(now).isEmpty()) {
                    // Capped while still 64 bits wide, so that an absurd quotient cannot overflow
                    // the int.
                    percent = int(std::min<quint64>(n * 100 / f, 1000));
                    break;
                }
            }
        }
        // A battery that gives no percent is passed over, and the next one gets its turn.
        if (!percent)
            continue;
        // Worn batteries report more than full.
        return {std::clamp(*percent, 0, 100), read("status") == "Charging"};
    }
    return {std::nullopt, false};
}

// The list is a snapshot: a process may end before the caller looks at it, so later reads by pid
// must cope with failure.
std::vector<int> ProcFs::pids() const
{
    std::vector<int> result;
    DIR* dir = ::opendir(QFile::encodeName(m_proc).constData());
    if (!dir)
        return result;
    while (const dirent* d = ::readdir(dir)) {
        const char* name = d->d_name;
        // Leaves out entries such as "self" and "net" before any number is parsed.
        if (name[0] < '1' || name[0] > '9')
            continue;
        char* end = nullptr;
        const long pid = std::strtol(name, &end, 10);
        // The whole name must be digits, so a name that merely starts with one is refused.
        if (*end == 0 && pid > 0)
            result.push_back(int(pid));
    }
    ::closedir(dir);
    // readdir promises no order; processes() relies on this sort for its own.
    std::sort(result.begin(), result.end());
    return result;
}

namespace {

// Reads a process's small file below `dirfd`; empty when it cannot be read.
QByteArray readAt(int dirfd, const char* path)
{
    const int fd = ::openat(dirfd, path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    return readAndClose(fd, 65536, true);
}

QString unitOf(const QByteArray& cgroup)
{
    // The unified hierarchy's line: "0::/user.slice/…/app-….scope".
    for (const QByteArray& line : cgroup.split('\n')) {
        if (!line.startsWith("0::"))
            continue;
        const QByteArray path = line.mid(3).trimmed();
        // "0::/user.slice/app.scope" gives "app.scope", and the root group "0::/" an empty text.
        // Without any slash, lastIndexOf returns -1 and the whole text is kept.
        return QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1));
    }
    return {};
}

std::optional<ProcFs::Process> parseStat(int pid, const QByteArray& stat, uid_t uid)
{
    // The name may hold blanks and parentheses: the fields follow the last ')'.
    const int open = stat.indexOf('(');
    const int close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    // Skips the parenthesis and the blank after it. For "42 (a) b) S 1 …" the name is "a) b", f[0]
    // is "S" and f[1] the parent's pid 1.
    const QList<QByteArray> f = stat.mid(close + 2).simplified().split(' ');
    // f[0] is field 3 (state): field n is f[n - 3].
    if (f.size() < 20)
        return std::nullopt;
    // Asked once and kept for the life of the program; the lower bound prevents a division by zero
    // if sysconf fails.
    static const long ticks = std::max(1L, ::sysconf(_SC_CLK_TCK));
    ProcFs::Process p;
    p.pid = pid;
    p.comm = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
    p.ppid = f[1].toInt();
    // f[11] and f[12] are user and system time in ticks. At 100 ticks a second each is 10,000,000
    // ns, so 3 + 2 ticks give 50,000,000.
    p.cpuNs = (toU64(f[11]) + toU64(f[12])) * (1000000000ULL / quint64(ticks));
    p.startTime = toU64(f[19]);
    p.uid = uid;
    return p;
}

} // namespace

std::optional<ProcFs::Process> ProcFs::process(int pid) const
{
    const QString dir = m_proc + '/' + QString::number(pid);
    struct stat st;
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0)
        return std::nullopt;
    // The user is taken from the owner of the process's folder, as the stat line does not hold it.
    // A process that ends between the two calls leaves an empty text, which the parser refuses.
    return parseStat(pid, readFile(dir + "/stat", 4096), st.st_uid);
}

std::vector<ProcFs::Process> ProcFs::processes(uid_t uid, bool withUnits) const
{
    // Relative to one open /proc: no path is looked up twice.
    std::vector<Process> result;
    const int procfd = ::open(QFile::encodeName(m_proc).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procfd < 0)
        return result;
    char path[64];
    for (int pid : pids()) {
        std::snprintf(path, sizeof path, "%d", pid);
        struct stat st;
        // The owner is checked before anything is read, which saves opening the files of other
        // users' processes.
        if (::fstatat(procfd, path, &st, 0) != 0 || st.st_uid != uid)
            continue;
        std::snprintf(path, sizeof path, "%d/stat", pid);
        auto p = parseStat(pid, readAt(procfd, path), st.st_uid);
        // The process ended after the pids were listed, or its line could not be parsed; the
        // others are still returned.
        if (!p)
            continue;
        if (withUnits) {
            std::snprintf(path, sizeof path, "%d/cgroup", pid);
            p->unit = unitOf(readAt(procfd, path));
        }
        result.push_back(std::move(*p));
    }
    ::close(procfd);
    return result;
}

QString ProcFs::unit(int pid) const
{
    const int fd = ::open(QFile::encodeName(m_proc + '/' + QString::number(pid) + "/cgroup").constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    return fd < 0 ? QString() : unitOf(readAndClose(fd, 4096, true));
}

quint64 ProcFs::footprint(int pid) const
{
    const QString dir = m_proc + '/' + QString::number(pid);
    // The proportional size divides shared pages among the processes using them, so adding up
    // several processes does not count those pages repeatedly. The fallback below counts them in
    // full for each.
    if (const auto pss = kbField(readFile(dir + "/smaps_rollup"), "Pss:"))
        return *pss;
    const QList<QByteArray> statm = readFile(dir + "/statm", 512).simplified().split(' ');
    static const long page = std::max(1L, ::sysconf(_SC_PAGESIZE));
    // The second figure of statm is resident pages: 500 pages of 4096 bytes give 2,048,000. An
    // unreadable file splits into a single empty part and yields 0.
    return statm.size() >= 2 ? toU64(statm[1]) * quint64(page) : 0;
}
