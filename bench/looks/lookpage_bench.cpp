// The look page as the hub shows it (480 × 600, scrolled to the top):
// the time to build it and to see its monster, its CPU while it idles on
// screen and while hidden, and what dragging a size slider costs.
//   lookpage_bench [seconds per phase, default 20]
#include "../LiveCpu.h"

#include "looks/views/AppearanceView.h"
#include "looks/views/MonsterPreview.h"
#include "looks/views/SizeSlider.h"
#include "mascot/views/MonsterView.h"
#include "scene/OffscreenRenderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollArea>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

struct Opened {
    double buildMs = 0;
    double shownMs = 0; // the page on screen, its monster made
    double firstFrameMs = 0;
};

// Builds a page into `area`, shows it and waits for the preview's first frame.
Opened open(QScrollArea& area, AppearanceView*& page, int& looks)
{
    Opened out;
    QElapsedTimer t;
    t.start();
    AppearanceView::Given given;
    given.onLook = [&looks](const Look&) { ++looks; };
    page = new AppearanceView(std::move(given));
    area.setWidget(page);
    out.buildMs = double(t.nsecsElapsed()) / 1e6;
    area.show();
    out.shownMs = double(t.nsecsElapsed()) / 1e6;
    until([&] { return page->preview().monster().framesDrawn() > 0; }, 20000);
    out.firstFrameMs = double(t.nsecsElapsed()) / 1e6;
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    int looks = 0;

    QScrollArea area;
    area.setFixedSize(480, 600);
    area.setWidgetResizable(true);
    AppearanceView* page = nullptr;
    const Opened cold = open(area, page, looks);
    runFor(500);
    area.hide();
    delete area.takeWidget();
    runFor(200);
    const Opened warm = open(area, page, looks);
    for (const auto& [name, o] : {std::pair{"cold", cold}, std::pair{"warm", warm}})
        std::printf("open %s build_ms=%.1f shown_ms=%.1f first_frame_ms=%.1f\n", name, o.buildMs, o.shownMs,
                    o.firstFrameMs);

    {
        QElapsedTimer r;
        r.start();
        scene::OffscreenRenderer renderer;
        renderer.available();
        std::printf("a renderer of its own ms=%.1f\n", double(r.nsecsElapsed()) / 1e6);
    }
    runFor(2000); // settle
    MonsterView& monster = page->preview().monster();
    const int framesBefore = monster.framesDrawn();
    const double shown = cpuPerSecond(seconds);
    const double fps = double(monster.framesDrawn() - framesBefore) / seconds;
    std::printf("idle shown cpu_per_second=%.4f (%.2f %% of one core) frames_per_second=%.1f last_frame_ms=%.2f\n",
                shown, shown * 100, fps, monster.lastFrameMs());

    // The head's size dragged back and forth, 120 moves a second, with a
    // worn head part so that each size is rebuilt.
    page->chooseOption(QStringLiteral("ayi"));
    auto* slider = page->findChild<SizeSlider*>(QStringLiteral("size"));
    int moves = 0;
    looks = 0;
    QTimer mover;
    mover.setTimerType(Qt::PreciseTimer);
    QObject::connect(&mover, &QTimer::timeout, [&] { slider->drag(30 + (moves++ % 40)); });
    const double cpu0 = cpuSeconds();
    QElapsedTimer drag;
    drag.start();
    mover.start(1000 / 120);
    runFor(3000);
    mover.stop();
    const double dragCpu = (cpuSeconds() - cpu0) / (double(drag.nsecsElapsed()) / 1e9);
    std::printf("slider moves=%d dressings=%d cpu_per_second=%.4f (%.2f %% of one core)\n", moves, looks, dragCpu,
                dragCpu * 100);

    // One re-dressing of the preview for a new head size, on its own.
    Look look = page->look();
    QElapsedTimer dress;
    const int dressings = 40;
    dress.start();
    for (int i = 0; i < dressings; ++i) {
        look.headSize = 30 + i % 40;
        monster.applyLook(look);
    }
    std::printf("dress head size ms=%.2f\n", double(dress.nsecsElapsed()) / 1e6 / dressings);

    area.hide();
    runFor(1000);
    const double hidden = cpuPerSecond(std::max(2, seconds / 2));
    std::printf("hidden cpu_per_second=%.4f (%.2f %% of one core)\n", hidden, hidden * 100);
    return 0;
}
