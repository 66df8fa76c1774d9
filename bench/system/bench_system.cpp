// The engine's side of the side-by-side figures of bench/system/compare.py.
//   system_bench dupes <root> <groups-out>   duplicate groups of every file below root
//   system_bench hash <file>                 whole-file digest
//   system_bench walk <root>                 files and allocated bytes below root
//   system_bench tick <count>                monitor samples of this machine
// Each prints one line of figures; the result itself goes to stdout or a file.
#include "../CpuSeconds.h"

#include "system/DuplicateFinder.h"
#include "system/FolderWalk.h"
#include "system/SystemMonitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace {

int dupes(const char* root, const char* out)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<QByteArray> files;
    FolderWalk::run(root, {}, [&](const WalkEntry& e) { files.push_back(e.path); });
    DuplicateFinder::Stats stats;
    const auto groups = DuplicateFinder::groups(files, {}, &stats);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    QFile file(QString::fromLocal8Bit(out));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    for (const DuplicateGroup& g : groups) {
        for (const QString& url : g.urls)
            file.write(url.toUtf8() + '\n');
        file.write("\n");
    }
    std::printf("engine groups=%zu seconds=%.3f bytes_read=%lld files_opened=%d\n", groups.size(), seconds,
                static_cast<long long>(stats.bytesRead.load()), stats.filesOpened.load());
    return 0;
}

int hash(const char* path)
{
    const auto digest = DuplicateFinder::fullHash(QByteArray(path));
    if (!digest)
        return 1;
    std::printf("%s  %s\n", qPrintable(*digest), path);
    return 0;
}

int walk(const char* root)
{
    int files = 0;
    const auto total = FolderWalk::run(root, {}, [&](const WalkEntry&) { ++files; });
    std::printf("files=%d bytes=%lld\n", files, static_cast<long long>(total.value_or(-1)));
    return total ? 0 : 1;
}

double perTick(SystemMonitor& monitor, int count)
{
    // The page's pace: every tick 1.5 s after the last, on the monitor's clock.
    double now = 1000;
    monitor.setClock([&now] { return now; });
    monitor.tickAndWait(); // the first one primes the histories
    const double before = cpuSeconds();
    for (int i = 0; i < count; ++i) {
        now += SystemMonitor::kInterval / 1000.0;
        monitor.tickAndWait();
    }
    return (cpuSeconds() - before) / count * 1000;
}

int tick(int count)
{
    // As the page runs it: the apps of the app units and the X11 windows.
    SystemMonitor usual;
    const double usualMs = perTick(usual, count);
    const auto usualApps = usual.apps().size();
    // The worst case: every process of the user an app of its own, so that
    // every process also costs its footprint read.
    const ProcFs fs;
    SystemMonitor all(fs, [fs] {
        QList<RunningApp> apps;
        for (const ProcFs::Process& p : fs.processes(::getuid(), false))
            apps.append(RunningApp{p.pid, p.comm, QString(), p.startTime});
        return apps;
    });
    const double allMs = perTick(all, count);
    std::printf("tick cpu_ms=%.2f (apps=%lld) every_process_an_app cpu_ms=%.2f (apps=%lld)\n", usualMs,
                static_cast<long long>(usualApps), allMs, static_cast<long long>(all.apps().size()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? argv[1] : "";
    if (mode == "dupes" && argc == 4)
        return dupes(argv[2], argv[3]);
    if (mode == "hash" && argc == 3)
        return hash(argv[2]);
    if (mode == "walk" && argc == 3)
        return walk(argv[2]);
    if (mode == "tick" && argc == 3)
        return tick(std::max(1, std::atoi(argv[2])));
    std::fprintf(stderr, "usage: %s dupes <root> <out> | hash <file> | walk <root> | tick <count>\n", argv[0]);
    return 2;
}
