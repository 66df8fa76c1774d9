// Start and quit, the monster beside a plain Qt widget window, in turn in one
// run: from the program's start to its window mapped and to its first
// painted frame (the first picture on the X server with a violet ball or
// monster in it), then from Ctrl+Q in its context menu to the process gone,
// and whether any child of it outlived it. Each program gets a private home,
// past the first run, with the window at the same place, kept from start to
// start (a first, warming start is not counted).
//   start_bench [--runs N] NOMLET PLAIN_WINDOW
// Run it under a display and a session bus of its own, e.g.
//   xvfb-run -a -s '-screen 0 1280x800x24' dbus-run-session --
//       build/bench/start/start_bench build/nomlet build/bench/start/bench_plain_window
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One place and size for both programs: the monster reads them from its settings file, the plain
// window from its arguments.
constexpr int kX = 300, kY = 300, kSide = 204;

// Seconds on a clock that changes of the system time don't move; only differences between two
// calls mean anything.
double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The first three fields, the averages over 1, 5 and 15 minutes, printed at both ends of the run
// to show whether other work disturbed the figures.
std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

// Empty when the window has no such property, when its type or format differs, or when the window
// has gone in the meantime.
std::optional<long> windowPid(Display* dpy, Window w)
{
    static const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    // Xlib hands back 32-bit properties as an array of long, even where a long has 64 bits, hence
    // the cast below.
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && data && items == 1 && format == 32)
        pid = long(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// Viewable windows of `pid` within three levels of the root (a window
// manager's frames hold the clients one level down).
void windowsOf(Display* dpy, Window w, long pid, int depth, std::vector<Window>& out)
{
    // The search goes through the children of `w` and then `depth` further levels down.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        // A window that is not viewable is skipped with all below it, since nothing inside it can
        // be on the screen either.
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable)
            continue;
        // A match is not searched further, so the program's inner windows are not listed beside
        // their parent. A window without a pid compares unequal and is searched.
        if (windowPid(dpy, children[i]) == pid)
            out.push_back(children[i]);
        else if (depth > 0)
            windowsOf(dpy, children[i], pid, depth - 1, out);
    }
    if (children)
        XFree(children);
}

// The share of a window's pixels that are the monster's violet (or the
// peer's ball): blue well above green, red between them.
double violetShare(Display* dpy, Window w)
{
    // Windows under 50 pixels either way count as having no violet, as do those that vanish before
    // they can be read.
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a) || a.width < 50 || a.height < 50)
        return 0;
    XImage* image = XGetImage(dpy, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!image)
        return 0;
    long violet = 0;
    for (int y = 0; y < a.height; y += 2)
        for (int x = 0; x < a.width; x += 2) {
            // Each mask is shifted down by its trailing zeros, so 0xff0000 shifts by 16 and gives
            // 0 to 255. The peer's ball comes out near (120, 84, 237) and passes all three tests;
            // white fails, its blue being no higher than its green.
            const unsigned long p = XGetPixel(image, x, y);
            const int r = int((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
            const int g = int((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
            const int b = int((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            if (b > 90 && b > g + 50 && r > g + 10)
                ++violet;
        }
    XDestroyImage(image);
    // Divides by the pixels sampled, every second one in both directions: a 204 by 204 window
    // gives 102 * 102 = 10404 samples.
    return double(violet) / (double((a.width + 1) / 2) * double((a.height + 1) / 2));
}

// Initialised before main, so the handler is in place before the display is opened. Xlib's default
// handler would end the bench at the first window that vanished between two calls.
bool errorsIgnored = [] {
    // Windows come and go while they are looked at.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return true;
}();

// Times are in seconds, and -1 marks a step that was not reached; median() leaves such values out.
struct Run {
    double mapped = -1, painted = -1, quit = -1;
    int leftChildren = 0;
    bool quitSent = false;
};

// Creates a new directory on each call; main keeps the two homes for all starts and removes them
// at the end.
fs::path freshHome()
{
    char pattern[] = "/tmp/start-bench-XXXXXX";
    const fs::path home = mkdtemp(pattern);
    for (const char* d : {".local/share/Munchery", ".config/Munchery", ".cache", ".local/state", ".runtime", "Desktop",
                          "Documents", "Downloads", "Pictures"})
        fs::create_directories(home / d);
    // A runtime directory must be open to its owner alone, as the XDG rules ask.
    fs::permissions(home / ".runtime", fs::perms::owner_all);
    // Written before the first start, so that the program finds its setup done. With the constants
    // above the window entry reads "{{300, 300}, {204, 204}}".
    std::ofstream(home / ".config/Munchery/ayarlar.json")
        << "{\"dil\": \"en\", \"kurulumTamam\": true, \"sartlarKabul\": \"2026-10\", \"cerceve2\": true,"
           " \"pencere\": \"{{" << kX << ", " << kY << "}, {" << kSide << ", " << kSide << "}}\"}\n";
    return home;
}

// Doesn't block: empty while the program runs. Once a status has come back the pid is used up and
// must not be waited for or killed again.
std::optional<int> reaped(pid_t pid)
{
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid)
        return status;
    return std::nullopt;
}

// Children the program left behind: orphans come to this process, the subreaper.
int reapOrphans()
{
    // Call it only once the program itself has been collected, since each process whose parent is
    // this one counts as left behind.
    int left = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The process name stands in parentheses and may hold spaces or a ")" itself, so the
        // fields are read after the last one. A process that ended since the listing gives an
        // empty line and is skipped.
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == getpid()) {
            ++left;
            kill(pid_t(std::stol(name)), SIGKILL);
        }
    }
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    return left;
}

// A right click through XTEST, which programs receive like real input. The flush sends it now
// rather than with some later request.
void click3(Display* dpy, int x, int y)
{
    XTestFakeMotionEvent(dpy, -1, x, y, 0);
    XTestFakeButtonEvent(dpy, 3, True, 0);
    XTestFakeButtonEvent(dpy, 3, False, 0);
    XFlush(dpy);
}

void ctrlQ(Display* dpy)
{
    // Key codes depend on the keyboard layout, so they are looked up from the symbols.
    const KeyCode ctrl = XKeysymToKeycode(dpy, XK_Control_L), q = XKeysymToKeycode(dpy, XK_q);
    // Ctrl goes down first and up last, so q arrives with the modifier held, and no key stays
    // pressed into the next run.
    XTestFakeKeyEvent(dpy, ctrl, True, 0);
    XTestFakeKeyEvent(dpy, q, True, 0);
    XTestFakeKeyEvent(dpy, q, False, 0);
    XTestFakeKeyEvent(dpy, ctrl, False, 0);
    XFlush(dpy);
}

// Starts the program, polls the X server until violet shows, opens the context menu, sends Ctrl+Q
// and times the exit. By the time it returns the program has been collected, whichever way the run
// went.
Run runOnce(Display* dpy, const std::string& program, bool plain, double settleSeconds, const fs::path& home)
{
    Run out;
    // Taken before the fork, so process creation and exec are part of both start figures.
    const double t0 = now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (home / ".local/state").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home / ".runtime").c_str(), 1);
        std::vector<std::string> args{program};
        if (plain)
            args.insert(args.end(), {std::to_string(kX), std::to_string(kY), std::to_string(kSide)});
        std::vector<char*> argv;
        // The pointers lead into the strings of `args`, which must not change from here to the
        // exec.
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only if the exec failed. _exit skips the exit handlers and buffers copied from
        // the parent, which then sees the child end before its first frame.
        _exit(127);
    }
    Window shown = 0;
    while (now() - t0 < 60 && out.painted < 0) {
        // The pid is already collected here, so this return must pass by the kill and wait below.
        if (reaped(pid)) {
            std::fprintf(stderr, "%s ended before its first frame\n", program.c_str());
            return out;
        }
        std::vector<Window> windows;
        windowsOf(dpy, DefaultRootWindow(dpy), pid, 3, windows);
        // Only the first sighting counts, and later passes leave it alone. Both figures are as
        // fine as one pass of the loop plus its pause of 1 ms.
        if (!windows.empty() && out.mapped < 0)
            out.mapped = now() - t0;
        // The whole ball covers about half of its window (a circle of 164 pixels in a square of
        // 204 is 0.51), so 0.08 is passed well before that, while a blank white window gives 0.
        for (Window w : windows)
            if (violetShare(dpy, w) > 0.08) {
                out.painted = now() - t0;
                shown = w;
                break;
            }
        pause(1);
    }
    if (shown) {
        // The launch's later work done, as a user would quit.
        pause(int(settleSeconds * 1000));
        int x = kX + kSide / 2, y = kY + kSide / 2;
        XWindowAttributes a;
        Window child = 0;
        // Aims at the middle of the width and two thirds down the window, wherever it really
        // stands: at 300, 300 with side 204 that is 402, 436. If the window can't be read, the
        // centre of the expected place remains.
        if (XGetWindowAttributes(dpy, shown, &a))
            XTranslateCoordinates(dpy, shown, DefaultRootWindow(dpy), a.width / 2, a.height * 2 / 3, &x, &y, &child);
        click3(dpy, x, y);
        // The menu: a new window of the program.
        const double asked = now();
        // Waits up to 5 seconds for any other window of the program. If none comes, the keys are
        // sent all the same.
        while (now() - asked < 5) {
            std::vector<Window> windows;
            windowsOf(dpy, DefaultRootWindow(dpy), pid, 3, windows);
            if (std::any_of(windows.begin(), windows.end(), [&](Window w) { return w != shown; }))
                break;
            pause(2);
        }
        // The menu gets a moment to settle; this wait ends before t1 and is not in the quit
        // figure.
        pause(100);
        const double t1 = now();
        ctrlQ(dpy);
        out.quitSent = true;
        while (now() - t1 < 20) {
            if (reaped(pid)) {
                out.quit = now() - t1;
                break;
            }
            pause(1);
        }
    }
    // Also taken when no frame was ever painted. SIGKILL can't be ignored, so the blocking wait
    // ends, and the program is gone before its orphans are counted.
    if (out.quit < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // Children that end shortly after their parent get 200 ms to do so before they count as left
    // behind.
    pause(200);
    out.leftChildren = reapOrphans();
    return out;
}

// Works on its own copy, drops the steps not reached and gives -1 if nothing remains. With an even
// count it takes the upper middle value: 1, 2, 3, 4 gives 3.
double median(std::vector<double> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    double settle = 3;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        // At least one run: a value atoi can't read becomes 0 and is raised to 1.
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--settle") == 0 && i + 1 < argc)
            settle = std::max(0.0, std::atof(argv[++i]));
        else
            programs.push_back(fs::absolute(argv[i]));
    }
    if (programs.size() != 2) {
        std::fprintf(stderr, "usage: start_bench [--runs N] [--settle SECONDS] NOMLET PLAIN_WINDOW\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    // The click and the keys depend on this extension, so it is checked before any home is made or
    // program started.
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "the display has no XTEST\n");
        return 1;
    }
    // Orphaned descendants now become children of this process instead of init's, which
    // reapOrphans() relies on. It has to be set before the first start.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::printf("load average at the start: %s\n", loadAverage().c_str());
    // One home for each program, kept from start to start as a user's is
    // (its caches warm after the first start, which is not counted).
    const fs::path monsterHome = freshHome(), plainHome = freshHome();
    runOnce(dpy, programs[0], false, settle, monsterHome);
    runOnce(dpy, programs[1], true, settle, plainHome);
    std::vector<Run> monster, plain;
    // Taking turns lets a change in the machine's load touch both programs alike, and makes entry
    // i of both lists a pair from neighbouring starts.
    for (int i = 0; i < runs; ++i) {
        monster.push_back(runOnce(dpy, programs[0], false, settle, monsterHome));
        plain.push_back(runOnce(dpy, programs[1], true, settle, plainHome));
        const Run& m = monster.back();
        const Run& p = plain.back();
        // A step that was not reached prints as -1000 ms, and the ratio as -1.00 when either
        // program has no first frame.
        std::printf("run %d  monster: mapped %6.0f ms  painted %6.0f ms  quit %6.0f ms  children left %d"
                    "   plain: mapped %5.0f ms  painted %5.0f ms  quit %5.0f ms   painted ratio %.2f\n",
                    i + 1, m.mapped * 1000, m.painted * 1000, m.quit * 1000, m.leftChildren, p.mapped * 1000,
                    p.painted * 1000, p.quit * 1000, m.painted > 0 && p.painted > 0 ? m.painted / p.painted : -1.0);
        std::fflush(stdout);
    }
    // The member pointer chooses which time of each run goes into the median.
    auto pick = [](const std::vector<Run>& runs, double Run::*field) {
        std::vector<double> v;
        for (const Run& r : runs)
            v.push_back(r.*field);
        return median(v);
    };
    // The ratio is taken for each pair first and the median after, so a slow spell that hit both
    // starts of a pair largely cancels out. 300 ms against 150 ms gives 2.00, which still meets
    // the goal.
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i)
        if (monster[i].painted > 0 && plain[i].painted > 0)
            ratios.push_back(monster[i].painted / plain[i].painted);
    std::printf("median  monster: mapped %.0f ms, first frame %.0f ms, quit to exit %.0f ms;"
                "  plain Qt window: mapped %.0f ms, first frame %.0f ms, quit to exit %.0f ms\n",
                pick(monster, &Run::mapped) * 1000, pick(monster, &Run::painted) * 1000,
                pick(monster, &Run::quit) * 1000, pick(plain, &Run::mapped) * 1000, pick(plain, &Run::painted) * 1000,
                pick(plain, &Run::quit) * 1000);
    std::printf("first frame, monster / plain: median %.2f (goal: at most 2)\n", median(ratios));
    std::printf("load average at the end: %s\n", loadAverage().c_str());
    XCloseDisplay(dpy);
    fs::remove_all(monsterHome);
    fs::remove_all(plainHome);
    return 0;
}
