// Eats N small files from one folder in one batch, spits them back, and puts
// everything back, all on one file system; then trashes the same kind of
// files with one `gio trash` process and moves them with one `mv` process,
// and prints files per second and the ratios. Last, it times the save of a
// 50,000-record index. Works below the current folder, in a private home.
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
    return 0;
}
