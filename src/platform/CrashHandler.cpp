/*
 * Prepares everything a crash report needs while the program is healthy, then writes the report
 * from inside the signal handler. CrashHandler::install fills the globals (folder descriptor, name
 * prefix, header line, alternate stack) and registers the handlers last. On a fatal signal onFatal
 * calls writeReport, which takes the backtrace, creates the file and streams JSON through Out's
 * fixed buffer. The signal is then raised again so that the process ends by it. Code reached from
 * onFatal has to work from these globals and its own stack.
 */
#include "platform/CrashHandler.h"

#include "platform/Paths.h"

#include <QFile>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

// Everything the handler runs is async-signal-safe in practice: write,
// openat, clock_gettime, raise, and backtrace and dladdr once they have been
// called before (the first call may load a library). No allocation, no
// stdio, no locale.

namespace {

// A signal added here also needs a row in kTexts, or its report shows "?" as type and "Signal" as
// indicator.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
// Also bounds the image tables in writeReport, since each frame adds one image at most.
constexpr int kMaxFrames = 64;

int g_folder = -1;
// Holds at most 63 bytes of prefix and the terminator.
char g_prefix[64];
char g_header[4096];
size_t g_headerLength = 0;
volatile sig_atomic_t g_busy = 0;
// Static because the kernel keeps using this memory after install returns.
alignas(16) char g_altStack[64 * 1024];

struct SignalText {
    int number;
    const char* name;
    const char* indicator;
};

constexpr SignalText kTexts[] = {
    {SIGSEGV, "SIGSEGV", "Segmentation fault"},
    {SIGBUS, "SIGBUS", "Bus error"},
    {SIGILL, "SIGILL", "Illegal instruction"},
    {SIGFPE, "SIGFPE", "Floating point exception"},
    {SIGABRT, "SIGABRT", "Aborted"},
    {SIGTRAP, "SIGTRAP", "Trace/breakpoint trap"},
    {SIGSYS, "SIGSYS", "Bad system call"},
};

#if defined(__x86_64__)
constexpr const char* kCpu = "X86-64";
#elif defined(__aarch64__)
constexpr const char* kCpu = "ARM-64";
#elif defined(__i386__)
constexpr const char* kCpu = "X86";
#else
constexpr const char* kCpu = "?";
#endif

// Codes that mean the same for every signal come first. The rest need the signal too, because
// their numbers overlap: SEGV_MAPERR, BUS_ADRALN, FPE_INTDIV and ILL_ILLOPC are all 1. Null means
// no name is known, and the caller then prints the number.
const char* codeName(int sig, int code)
{
    switch (code) {
    case SI_USER: return "SI_USER";
    case SI_KERNEL: return "SI_KERNEL";
    case SI_QUEUE: return "SI_QUEUE";
    case SI_TKILL: return "SI_TKILL";
    default: break;
    }
    if (sig == SIGSEGV) {
        switch (code) {
        case SEGV_MAPERR: return "SEGV_MAPERR";
        case SEGV_ACCERR: return "SEGV_ACCERR";
        default: return nullptr;
        }
    }
    if (sig == SIGBUS) {
        switch (code) {
        case BUS_ADRALN: return "BUS_ADRALN";
        case BUS_ADRERR: return "BUS_ADRERR";
        case BUS_OBJERR: return "BUS_OBJERR";
        default: return nullptr;
        }
    }
    if (sig == SIGFPE) {
        switch (code) {
        case FPE_INTDIV: return "FPE_INTDIV";
        case FPE_INTOVF: return "FPE_INTOVF";
        case FPE_FLTDIV: return "FPE_FLTDIV";
        case FPE_FLTOVF: return "FPE_FLTOVF";
        case FPE_FLTUND: return "FPE_FLTUND";
        case FPE_FLTRES: return "FPE_FLTRES";
        case FPE_FLTINV: return "FPE_FLTINV";
        case FPE_FLTSUB: return "FPE_FLTSUB";
        default: return nullptr;
        }
    }
    if (sig == SIGILL) {
        switch (code) {
        case ILL_ILLOPC: return "ILL_ILLOPC";
        case ILL_ILLOPN: return "ILL_ILLOPN";
        case ILL_ILLADR: return "ILL_ILLADR";
        case ILL_ILLTRP: return "ILL_ILLTRP";
        case ILL_PRVOPC: return "ILL_PRVOPC";
        case ILL_PRVREG: return "ILL_PRVREG";
        case ILL_COPROC: return "ILL_COPROC";
        case ILL_BADSTK: return "ILL_BADSTK";
        default: return nullptr;
        }
    }
    return nullptr;
}

// Buffered writes to a descriptor.
class Out {
public:
    // The descriptor is borrowed: the destructor flushes but does not close it.
    explicit Out(int fd)
        : m_fd(fd)
    {
    }
    ~Out() { flush(); }

    void put(char c)
    {
        if (m_used == sizeof m_buffer)
            flush();
        m_buffer[m_used++] = c;
    }
    void put(const char* text)
    {
        while (*text)
            put(*text++);
    }
    void put(const char* text, size_t length)
    {
        for (size_t i = 0; i < length; ++i)
            put(text[i]);
    }
    void number(unsigned long long n)
    {
        // Digits come out lowest first and are written in reverse. 24 places hold the 20 digits of
        // the largest 64-bit value, and the do loop makes 0 print as "0".
        char digits[24];
        int i = 0;
        do {
            digits[i++] = char('0' + n % 10);
            n /= 10;
        } while (n);
        while (i)
            put(digits[--i]);
    }
    void hex(uintptr_t n)
    {
        // Two hex digits for each byte of the address, the most it can need.
        char digits[2 * sizeof n];
        int i = 0;
        do {
            digits[i++] = "0123456789abcdef"[n & 15];
            n >>= 4;
        } while (n);
        put("0x");
        while (i)
            put(digits[--i]);
    }
    // A JSON string.
    void string(const char* text)
    {
        put('"');
        for (; *text; ++text) {
            const auto c = static_cast<unsigned char>(*text);
            if (c == '"' || c == '\\') {
                put('\\');
                put(char(c));
            } else if (c < 0x20) {
                put("\\u00");
                put("0123456789abcdef"[c >> 4]);
                put("0123456789abcdef"[c & 15]);
            } else {
                put(char(c));
            }
        }
        put('"');
    }
    void flush()
    {
        size_t done = 0;
        while (done < m_used) {
            // A write may take only part of the buffer, so the loop goes on from `done`. An
            // interrupted call is repeated; any other failure gives up on the remaining bytes.
            const ssize_t n = ::write(m_fd, m_buffer + done, m_used - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += size_t(n);
        }
        // Reset even after a failed write, so that put always finds room in the buffer.
        m_used = 0;
    }

private:
    int m_fd;
    char m_buffer[2048];
    size_t m_used = 0;
};

// Appends `text` to `out` at `used`, keeping room for the terminator.
size_t append(char* out, size_t used, size_t size, const char* text)
{
    // Text that does not fit is cut. The length returned leaves out the terminator, so the next
    // append overwrites it.
    while (*text && used + 1 < size)
        out[used++] = *text++;
    out[used] = '\0';
    return used;
}

// Like append, but for a number that is not negative, padded with zeros to `width`: 7 with width 2
// gives "07".
size_t appendNumber(char* out, size_t used, size_t size, long long n, int width)
{
    char digits[24];
    int i = 0;
    do {
        digits[i++] = char('0' + n % 10);
        n /= 10;
    } while (n || i < width);
    while (i && used + 1 < size)
        out[used++] = digits[--i];
    out[used] = '\0';
    return used;
}

// "2026-12-16-201530", UTC; gmtime is not safe here, so the calendar date
// is worked out from the day count.
size_t appendStamp(char* out, size_t used, size_t size, time_t seconds)
{
    // For 2026-12-16 20:15:30 the day count is 20803 and the rest 72930 seconds.
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division rounds toward zero, so a time before 1970 is moved to the day before: -1 becomes
    // day -1, second 86399.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Counts days from 1 March of year 0 instead of 1970. Years that start in March have the leap
    // day at their end, which keeps the month arithmetic regular. Here 20803 becomes 740271.
    const long long z = days + 719468;
    // An era is 400 years, or 146097 days, after which the calendar repeats. 740271 lies in era 5,
    // at day 9786 of it.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    // The corrections take out the leap days before dividing by 365: (9786 - 6) / 365 gives year
    // 26 of the era, and the next line gives day 290 of that year.
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and five of them in a row span 153 days. Day 290 gives month
    // 9, which is December, and day 290 - 275 + 1 = 16.
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, hence the 1 added for them.
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    used = appendNumber(out, used, size, year, 4);
    used = append(out, used, size, "-");
    used = appendNumber(out, used, size, month, 2);
    used = append(out, used, size, "-");
    used = appendNumber(out, used, size, day, 2);
    used = append(out, used, size, "-");
    used = appendNumber(out, used, size, rest / 3600, 2);
    used = appendNumber(out, used, size, rest / 60 % 60, 2);
    return appendNumber(out, used, size, rest % 60, 2);
}

// A new file that replaces nothing; a second crash within the same second
// gets "_1" and so on, which still sorts after the first.
int openReport()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char name[160];
    size_t used = append(name, 0, sizeof name, g_prefix);
    used = append(name, used, sizeof name, "-");
    used = appendStamp(name, used, sizeof name, now.tv_sec);
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Each attempt starts again at the end of the stamp, so it overwrites the previous suffix.
        size_t end = used;
        if (attempt > 0) {
            end = append(name, end, sizeof name, "_");
            end = appendNumber(name, end, sizeof name, attempt, 1);
        }
        append(name, end, sizeof name, ".ips");
        // O_EXCL makes an existing name, even a link, fail with EEXIST, which moves on to the next
        // suffix. The name is resolved against the folder opened in install, and mode 0600 keeps
        // the report to its owner.
        const int fd = ::openat(g_folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        // Any other error would not be cured by another name, so it ends the search at once.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The crashing frame: the one at the interrupted instruction; the frames
// before it are this handler's.
int firstFrame(void* const* frames, int count, const void* context)
{
    uintptr_t pc = 0;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    pc = uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    pc = uintptr_t(uc->uc_mcontext.pc);
#else
    (void)uc;
#endif
    // Without a known instruction address, or when no frame matches it, the report starts at frame
    // 0 and includes the handler's own frames.
    for (int i = 0; pc && i < count; ++i) {
        if (uintptr_t(frames[i]) == pc)
            return i;
    }
    return 0;
}

// Returns a pointer into `path`, so nothing is copied; a path that ends in a slash gives an empty
// name.
const char* baseName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/')
            name = p + 1;
    }
    return name;
}

void writeReport(int sig, const siginfo_t* info, const void* context)
{
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    const int first = firstFrame(frames, count, context);

    const int fd = openReport();
    // Without a file there is no report, but onFatal still raises the signal.
    if (fd < 0)
        return;
    const SignalText* text = nullptr;
    for (const SignalText& t : kTexts) {
        if (t.number == sig)
            text = &t;
    }
    {
        // Scoped so that its destructor flushes the last bytes before the descriptor is closed.
        Out out(fd);
        out.put(g_header, g_headerLength);
        out.put("\n{\"cpuType\":");
        out.string(kCpu);
        out.put(",\"exception\":{\"type\":");
        out.string(text ? text->name : "?");
        out.put(",\"signal\":\"");
        out.number(unsigned(sig));
        out.put("\",\"subtype\":\"");
        const int code = info ? info->si_code : 0;
        if (const char* name = codeName(sig, code)) {
            out.put(name);
        } else {
            out.put("code ");
            // The sign is written apart because number takes unsigned values: an unnamed code of
            // -2 appears as "code -2".
            if (code < 0)
                out.put('-');
            out.number(unsigned(code < 0 ? -code : code));
        }
        const bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE;
        // si_addr holds a fault address only when the kernel raised the signal for a fault, which
        // gives a positive code. Signals sent by a process use that space for other data, and
        // SI_KERNEL is positive but comes without an address.
        if (info && fault && code > 0 && code != SI_KERNEL) {
            out.put(" at ");
            out.hex(uintptr_t(info->si_addr));
        }
        out.put("\"},\"termination\":{\"indicator\":\"");
        out.put(text ? text->indicator : "Signal");
        out.put(": ");
        out.number(unsigned(sig));
        out.put("\"},\"faultingThread\":0,\"threads\":[{\"frames\":[");

        // Parallel tables of the images met so far; a position in them is the imageIndex written
        // for a frame.
        const void* bases[kMaxFrames];
        const char* names[kMaxFrames];
        int images = 0;
        for (int i = first; i < count; ++i) {
            const auto address = uintptr_t(frames[i]);
            Dl_info where{};
            const bool known = dladdr(frames[i], &where) != 0 && where.dli_fname;
            out.put(i > first ? ",{" : "{");
            if (known) {
                int index = 0;
                // Images are told apart by load address, so frames from A, B and A again get the
                // indexes 0, 1 and 0.
                while (index < images && bases[index] != where.dli_fbase)
                    ++index;
                if (index == images) {
                    bases[images] = where.dli_fbase;
                    names[images] = where.dli_fname;
                    ++images;
                }
                out.put("\"imageIndex\":");
                out.number(unsigned(index));
                out.put(",\"imageOffset\":");
                // Relative to the load address, so the value stays comparable between runs that
                // load the image elsewhere.
                out.number(address - uintptr_t(where.dli_fbase));
                if (where.dli_sname && where.dli_saddr) {
                    out.put(",\"symbol\":");
                    out.string(where.dli_sname);
                    out.put(",\"symbolLocation\":");
                    out.number(address - uintptr_t(where.dli_saddr));
                }
            } else {
                // A frame in no known image has no imageIndex, and its offset is the raw address.
                out.put("\"imageOffset\":");
                out.number(address);
            }
            out.put('}');
        }
        out.put("]}],\"usedImages\":[");
        // Must keep the order of the tables, since the frames refer to these entries by position.
        for (int i = 0; i < images; ++i) {
            out.put(i ? ",{\"name\":" : "{\"name\":");
            // The file name alone: a path could name the user.
            const char* name = baseName(names[i]);
            out.string(*name ? name : "?");
            out.put('}');
        }
        out.put("]}\n");
    }
    ::close(fd);
}

// The signal being handled is blocked until this function returns, so a raise of it here takes
// effect on return.
void onFatal(int sig, siginfo_t* info, void* context)
{
    // A second fatal signal while reporting: give up on the report.
    if (g_busy) {
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    // Set before any reporting and never cleared, because the process is about to end.
    g_busy = 1;
    writeReport(sig, info, context);
    // The handler was reset to the default on entry; raised again, the
    // signal ends the process as it would have, also when it was sent from
    // outside and returning would carry on.
    raise(sig);
}

} // namespace

bool CrashHandler::install(const QString& folder, const QString& prefix, const QByteArray& header)
{
    if (!Paths::makePrivateDir(folder))
        return false;
    // Opened before any global changes, so a failed call leaves an earlier installation as it was.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (g_folder >= 0)
        ::close(g_folder);
    g_folder = fd;
    const QByteArray name = prefix.toUtf8().left(int(sizeof g_prefix) - 1);
    std::memcpy(g_prefix, name.constData(), size_t(name.size()));
    g_prefix[name.size()] = '\0';
    // A header of 4096 bytes or more, or one with a line feed, is replaced by an empty object, so
    // the report's first line stays a single line.
    const QByteArray line = header.size() < int(sizeof g_header) && !header.contains('\n') ? header : "{}";
    std::memcpy(g_header, line.constData(), size_t(line.size()));
    g_headerLength = size_t(line.size());

    // The first backtrace loads the unwinder and the first dladdr may bind
    // lazily: both happen here rather than in the handler.
    void* warm[2];
    backtrace(warm, 2);
    Dl_info where{};
    dladdr(reinterpret_cast<void*>(&CrashHandler::install), &where);

    // A stack of its own, so that running out of stack still leaves a report.
    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    // The alternate stack applies to the calling thread only.
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatal;
    // Nothing more is blocked during the handler, so a different fatal signal can interrupt the
    // report; g_busy catches that case.
    sigemptyset(&action.sa_mask);
    // SA_SIGINFO passes the code and context that the report reads, SA_ONSTACK selects the
    // alternate stack, and SA_RESETHAND restores the default action that the final raise depends
    // on.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    // Registered last, when the globals the handler reads are filled.
    for (int sig : kSignals)
        sigaction(sig, &action, nullptr);
    return true;
}
