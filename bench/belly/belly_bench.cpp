// Eats N small files from one folder in one batch, spits them back, and puts
// everything back, all on one file system; then trashes the same kind of
// files with one `gio trash` process and moves them with one `mv` process,
// and prints files per second and the ratios. Then it times the save of a
// 50,000-record index. Last, where strace is installed, it counts the system
// calls of an eat per item: a child that eats N files against one that eats
// none. Works below the current folder, in a private home.
#include "belly/BellyJson.h"
#include "belly/Store.h"
#include "platform/ProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QStringList makeFiles(const QString& dir, int count)
{
    QDir().mkpath(dir);
    QStringList paths;
    const QByteArray bytes(512, 'x');
    for (int i = 0; i < count; ++i) {
        const QString p = dir + QString("/dosya %1.txt").arg(i, 5, 10, QChar('0'));
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        paths << p;
    }
    return paths;
}

double rate(int files, qint64 ns)
{
    return ns > 0 ? files / (double(ns) / 1e9) : 0;
}

void line(const char* what, int files, qint64 ns)
{
    std::printf("%-34s %7d files  %9.1f ms  %10.0f files/s\n", what, files, ns / 1e6, rate(files, ns));
}

// The system calls of one process under strace -f -c, or -1.
qint64 systemCalls(const QStringList& arguments, const QString& report)
{
    ProcessRunner::Options strace;
    strace.program = QStringLiteral("strace");
    strace.arguments = QStringList{"-f", "-c", "-o", report, "--", QCoreApplication::applicationFilePath()} + arguments;
    strace.timeoutMs = 600000;
    if (!ProcessRunner::run(strace).ok())
        return -1;
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The last line: "100.00  seconds  usecs/call  calls  errors  total".
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    const QStringList total = lines.isEmpty() ? QStringList() : lines.last().simplified().split(' ');
    return total.size() >= 5 && total.last() == QLatin1String("total") ? total.at(3).toLongLong() : -1;
}

// Eats every file in `folder` in one batch into a new store of its own
// beside it, in the private home of `root`.
int eatOnly(const QString& root, const QString& folder)
{
    Store store(folder + "-app", folder + "-bulut", root + "/home/Desktop");
    QStringList files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files << folder + '/' + name;
    store.eat(files);
    store.settle(0);
    return store.files().size() == files.size() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--eat-only")
        return eatOnly(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QTemporaryDir root(QDir::currentPath() + "/belly-bench-XXXXXX");
    if (!root.isValid())
        return 1;
    const QString home = root.path() + "/home";
    for (const char* d : {"Desktop", "Documents", ".local/share", "app"})
        QDir().mkpath(home + '/' + d);
    // Everything the store and the tools touch stays in the private home.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
    // Not the folder above the files: items from a temporary place go to the Desktop.
    QDir().mkpath(root.path() + "/tmp");
    qputenv("TMPDIR", QFile::encodeName(root.path() + "/tmp"));

    Store store(home + "/app", home + "/Documents/Zumbakın Karnı", home + "/Desktop");
    QElapsedTimer t;

    QStringList files = makeFiles(home + "/yigin", n);
    t.start();
    store.eat(files);
    store.settle(0);
    const qint64 eatNs = t.nsecsElapsed();

    t.restart();
    store.spitAll();
    store.settle(0);
    const qint64 spitNs = t.nsecsElapsed();

    store.eat(files);
    store.settle(0);
    t.restart();
    RestoreReport report;
    store.restoreEverything([&](RestoreReport r) { report = r; });
    store.settle(0);
    const qint64 restoreNs = t.nsecsElapsed();

    files = makeFiles(home + "/cop", n);
    ProcessRunner::Options trash;
    trash.program = QStringLiteral("gio");
    trash.arguments = QStringList{"trash", "--"} + files;
    trash.environment = QStringList{"HOME=" + home, "XDG_DATA_HOME=" + home + "/.local/share", "PATH=/usr/bin:/bin"};
    trash.timeoutMs = 600000;
    t.restart();
    const auto trashed = ProcessRunner::run(trash);
    const qint64 trashNs = t.nsecsElapsed();

    files = makeFiles(home + "/mv", n);
    QDir().mkpath(home + "/mv-hedef");
    ProcessRunner::Options mv;
    mv.program = QStringLiteral("mv");
    mv.arguments = QStringList{"-n", "-t", home + "/mv-hedef", "--"} + files;
    mv.timeoutMs = 600000;
    t.restart();
    const auto moved = ProcessRunner::run(mv);
    const qint64 mvNs = t.nsecsElapsed();

    std::printf("belly benchmark, %d files of 512 bytes, one file system\n", n);
    line("eat (one batch)", n, eatNs);
    line("spit all back", n, spitNs);
    line("put everything back", report.fromBelly, restoreNs);
    line(trashed.ok() ? "gio trash (one process)" : "gio trash (FAILED)", n, trashNs);
    line(moved.ok() ? "mv (one process)" : "mv (FAILED)", n, mvNs);
    std::printf("eat / gio trash speed: %.2f   eat / mv speed: %.2f\n", double(trashNs) / eatNs, double(mvNs) / eatNs);

    // The save of a 50,000-record index.
    {
        const QString base = root.path() + "/big";
        QDir().mkpath(base + "/Karin");
        const QString stored = base + "/Karin/x";
        QFile(stored).open(QIODevice::WriteOnly);
        QByteArray json = "[";
        for (int i = 0; i < 50000; ++i) {
            if (i)
                json += ',';
            json += QString(R"({"path":"%1/Desktop/dosya %2.txt","eatenAt":787000000.123,"storedPath":"%3"})")
                        .arg(home)
                        .arg(i)
                        .arg(stored)
                        .toUtf8();
        }
        json += ']';
        QFile index(base + "/karin.json");
        index.open(QIODevice::WriteOnly);
        index.write(json);
        index.close();
        Store big(base, root.path() + "/big-cloud", home + "/Desktop");
        t.restart();
        const QByteArray encoded = BellyJson::array(big.files());
        const qint64 encodeNs = t.nsecsElapsed();
        t.restart();
        big.save();
        std::printf("save of a %lld-record index: %.1f ms (encoding alone %.1f ms, %lld bytes)\n",
                    static_cast<long long>(big.files().size()), t.nsecsElapsed() / 1e6, encodeNs / 1e6,
                    static_cast<long long>(encoded.size()));
    }

    // System calls per eaten item: the child that eats none carries the
    // start-up, the store's opening and the exit.
    {
        makeFiles(home + "/sayim", n);
        QDir().mkpath(home + "/bos");
        const qint64 empty = systemCalls({"--eat-only", root.path(), home + "/bos"}, root.path() + "/strace-empty");
        const qint64 full = systemCalls({"--eat-only", root.path(), home + "/sayim"}, root.path() + "/strace-full");
        if (full < 0 || empty < 0)
            std::printf("system calls per eaten item: not counted (strace missing or failed)\n");
        else
            std::printf("system calls per eaten item (strace -f -c): %.1f (%lld for %d files, %lld for none)\n",
                        double(full - empty) / n, static_cast<long long>(full), n, static_cast<long long>(empty));
    }
    return 0;
}
