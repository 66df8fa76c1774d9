// Writes a 40-slide deck with 20 photos (every other slide a picture beside
// its bullets or a full-bleed photo) five times and prints the time of each
// write and the process's peak memory. The photos are made before timing.
// Then, side by side in turns, the same deck as a whole process: deck_once
// writing it once (it loads only the document writers), and pptxgenjs (bench/documents/pptxgenjs-deck.js;
// install it with the build target pptxgenjs). Run it pinned as the other
// figures are: taskset -c 0,1 deck_bench.

#include "DeckSample.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakKB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Wall milliseconds of one whole process, or -1 when it failed.
qint64 timed(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = {})
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    process.waitForFinished(-1);
    const qint64 ms = timer.elapsed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? ms : -1;
}

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

QString load()
{
    QFile file("/proc/loadavg");
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(' ', 0, 2) : "?";
}

void sideBySide(const QString& dir, int rounds)
{
    const QString modules = qEnvironmentVariable("NOMLET_PPTXGENJS", PPTXGENJS_DIR) + "/node_modules";
    const bool peer = QFileInfo(modules + "/pptxgenjs").isDir();
    QProcessEnvironment node = QProcessEnvironment::systemEnvironment();
    node.insert("NODE_PATH", modules);
    std::printf("\nthe same deck as a whole process, %d turns each, load before %s\n", rounds, qPrintable(load()));
    std::fflush(stdout);
    std::vector<qint64> ours, theirs;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(timed(QCoreApplication::applicationDirPath() + "/deck_once", {dir}));
        if (peer)
            theirs.push_back(timed("node", {DECK_SCRIPT, dir, QDir(dir).filePath("pptxgenjs.pptx")}, node));
    }
    const bool failed = std::count(ours.begin(), ours.end(), -1) + std::count(theirs.begin(), theirs.end(), -1) > 0;
    std::printf("%-12s median %5lld ms\n", "Nomlet", static_cast<long long>(median(ours)));
    if (!peer)
        std::printf("%-12s not installed: cmake --build <build> --target pptxgenjs\n", "pptxgenjs");
    else
        std::printf("%-12s median %5lld ms   (pptxgenjs / Nomlet: %.2f)\n", "pptxgenjs",
                    static_cast<long long>(median(theirs)), double(median(theirs)) / double(median(ours)));
    std::printf("load after %s%s\n", qPrintable(load()), failed ? "; A RUN FAILED" : "");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int width = argc > 1 ? std::max(100, atoi(argv[1])) : 2400;
    const int height = width * 2 / 3;
    QTemporaryDir dir;
    const QList<Slides::Slide> slides = deck(dir.path(), width, height, true);
    const long before = peakKB();
    std::vector<qint64> times;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        const double cpuBefore = cpuSeconds();
        timer.start();
        const auto written = write(slides, dir.path());
        times.push_back(timer.elapsed());
        const double cpu = cpuSeconds() - cpuBefore;
        if (!written) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(written.error()));
            return 1;
        }
        std::printf("write %d: %lld ms (%.0f ms of processor time on all threads), %lld KB\n", round + 1,
                    static_cast<long long>(times.back()), cpu * 1000,
                    static_cast<long long>(QFileInfo(written.value()).size() / 1024));
    }
    std::sort(times.begin(), times.end());
    std::printf("40 slides, 20 photos of %dx%d: median %lld ms, best %lld ms; peak memory %ld MB "
                "(%ld MB before writing)\n",
                width, height,
                static_cast<long long>(times[times.size() / 2]), static_cast<long long>(times.front()), peakKB() / 1024,
                before / 1024);
    sideBySide(dir.path(), 7);
    return 0;
}
