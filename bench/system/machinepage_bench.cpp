// The machine page's cost while it is on screen and while it is hidden, as
// the hub shows it (480 × 600, live figures of this machine, the desktop's
// window list): CPU seconds of this process per second of wall time, and
// the time of one sample. Prints one line per phase.
//   machinepage_bench [seconds per phase, default 30] [still: no animations |
//                 glide: the CPU ring glides after every sample, as on a
//                 machine whose load keeps changing]
#include "../LiveCpu.h"

#include "platform/WindowList.h"
#include "system/SystemMonitor.h"
#include "system/views/MachineRing.h"
#include "system/views/MachineView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollArea>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;

    auto windows = std::make_shared<X11WindowList>();
    MachineView::Given given;
    given.monitor = std::make_unique<SystemMonitor>();
    given.monitor->useWindows(windows);
    QScrollArea area;
    area.setFixedSize(480, 600);
    area.setWidgetResizable(true);
    auto* page = new MachineView(std::move(given));
    area.setWidget(page);
    if (argc > 2 && qstrcmp(argv[2], "still") == 0)
        page->setReduceMotion(true);
    if (argc > 2 && qstrcmp(argv[2], "glide") == 0) {
        QObject::connect(&page->monitor(), &SystemMonitor::changed, page, [page] {
            static bool high = false;
            high = !high;
            page->cpuRing()->setValue(high ? 0.8 : 0.2, true);
        });
    }

    area.show();
    runFor(3000); // settle: fonts, first samples
    const double shown = cpuPerSecond(seconds);
    const int apps = int(page->monitor().apps().size());

    // One sample on its own, as the timer's would be (measured on this thread).
    page->monitor().stop();
    QElapsedTimer t;
    const double cpu0 = cpuSeconds();
    t.start();
    const int samples = 20;
    for (int i = 0; i < samples; ++i)
        page->monitor().tickAndWait();
    const double perSample = double(t.nsecsElapsed()) / 1e6 / samples;
    const double cpuPerSample = (cpuSeconds() - cpu0) * 1000 / samples;

    area.hide();
    runFor(1000);
    const double hidden = cpuPerSecond(seconds);

    std::printf("window_list=%s apps=%d\n", windows->available() ? "yes" : "no", apps);
    std::printf("shown cpu_per_second=%.4f (%.2f %% of one core)\n", shown, shown * 100);
    std::printf("sample wall_ms=%.2f cpu_ms=%.2f (every %d ms)\n", perSample, cpuPerSample, SystemMonitor::kInterval);
    std::printf("hidden cpu_per_second=%.4f (%.2f %% of one core)\n", hidden, hidden * 100);
    return 0;
}
