// The clipboard read against owners that hurt a reader, as figures: how long
// the call holds the main thread, the longest stall of its event loop, how
// soon a hanging owner is given up and a 50 MB copy refused, and the memory
// that costs. Under a display of its own:
//   xvfb-run -a build/bench/clipboard/clipboard_bench [runs] (default 5)
// The tests check that these happen; these are how fast.

#include "clipboard/ClipboardHistory.h"
#include "platform/Clipboard.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString kOwner = QStringLiteral(NOMLET_CLIPBOARD_OWNER);

qint64 peakKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

struct Figures {
    qint64 callMs = 0;
    qint64 doneMs = -1;
    qint64 stallMs = 0;
    qint64 grownKb = 0;
    ClipboardContent content;
};

Figures readOnce(SessionClipboard& clipboard, const QStringList& ownerArgs)
{
    Figures f;
    const quint64 before = clipboard.changeCount();
    QProcess owner;
    owner.start(kOwner, ownerArgs);
    if (!owner.waitForReadyRead(60000))
        return f;
    QElapsedTimer wait;
    wait.start();
    while (clipboard.changeCount() == before && wait.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    QObject context;
    bool done = false;
    const qint64 peakBefore = peakKb();
    QElapsedTimer t;
    t.start();
    clipboard.read(ClipboardHistory::kLongestBytes, ClipboardHistory::secretTypes(), &context,
                   [&](const ClipboardContent& c) {
                       done = true;
                       f.doneMs = t.elapsed();
                       f.content = c;
                   });
    f.callMs = t.elapsed();
    QElapsedTimer since;
    since.start();
    while (!done && t.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
        f.stallMs = std::max(f.stallMs, since.restart());
    }
    f.grownKb = peakKb() - peakBefore;
    owner.kill();
    owner.waitForFinished(5000);
    return f;
}

void print(const char* what, const Figures& f)
{
    const char* outcome = f.doneMs < 0           ? "no end within 60 s"
                          : f.content.tooLarge   ? "refused as too large"
                          : f.content.noAnswer   ? "given up: no answer"
                          : f.content.text       ? "read"
                                                 : "nothing";
    std::printf("%-22s call %4lld ms   done after %6lld ms   longest stall %4lld ms   peak +%6lld kB   %s\n", what,
                static_cast<long long>(f.callMs), static_cast<long long>(f.doneMs), static_cast<long long>(f.stallMs),
                static_cast<long long>(f.grownKb), outcome);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    SessionClipboard clipboard;
    if (!clipboard.available()) {
        std::fprintf(stderr, "clipboard_bench: no X11 clipboard (run under xvfb-run)\n");
        return 1;
    }
    for (int run = 1; run <= runs; ++run) {
        print("hanging owner", readOnce(clipboard, {"hang"}));
        print("50 MB from a Qt app", readOnce(clipboard, {"qt", QString::number(50 * 1024 * 1024)}));
    }
    return 0;
}
