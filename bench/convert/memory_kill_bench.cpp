// How soon a converter's program that takes too much memory is killed:
// a program that fills 8 GB a quarter at a time, run as the converters run
// theirs, several times. Prints the time to the kill and how far it got.
//   build/bench/convert/memory_kill_bench [runs] (default 3)

#include "convert/Workspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const QString script = QStringLiteral(R"(
import sys
kept = []
for i in range(32):
    kept.append(bytearray(b"x") * (256 << 20))
    print(i, flush=True)
)");
    std::printf("memory bound %.1f GB\n", double(Workspace::maxResident()) / (1 << 30));
    for (int run = 1; run <= runs; ++run) {
        QTemporaryDir dir;
        ProcessRunner::Options o;
        o.program = "python3";
        o.arguments = {"-c", script};
        o.timeoutMs = 600000;
        QElapsedTimer clock;
        clock.start();
        const ProcessRunner::Result r = Workspace::run(o, dir.path());
        const qint64 ms = clock.elapsed();
        const qsizetype quarters = r.stdoutBytes.trimmed().split('\n').size();
        std::printf("run %d: %s after %lld ms, %.2f GB filled\n", run, r.overMemory ? "killed" : "NOT killed",
                    static_cast<long long>(ms), quarters * 0.25);
        std::fflush(stdout);
    }
    return 0;
}
