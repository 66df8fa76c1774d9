// Figures for the monster: time per frame off screen, and the process CPU of
// the live view animating at 60 Hz, shown and hidden.
//   bench_monster [--seconds N]
// Run under a display (xvfb-run on a build machine).
#include "mascot/MonsterScene.h"
#include "mascot/views/MonsterView.h"
#include "scene/OffscreenRenderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for `seconds`; returns the CPU share of one core.
double cpuShareWhile(double seconds)
{
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    return (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    double seconds = 30;
    const QStringList args = app.arguments();
    if (const int i = args.indexOf(QStringLiteral("--seconds")); i > 0 && i + 1 < args.size())
        seconds = std::max(1.0, args.at(i + 1).toDouble());

    // 1. Off-screen frames at the window's size, with the tick between them.
    {
        MonsterScene monster;
        scene::OffscreenRenderer renderer;
        if (!renderer.available()) {
            std::fprintf(stderr, "no OpenGL: %s\n", qPrintable(renderer.errorString()));
            return 1;
        }
        for (int i = 0; i < 10; ++i) // warm up: upload meshes and textures
            renderer.renderAndFinish(monster.scene(), QSize(204, 204), 4);
        std::vector<double> ms;
        const double cpu0 = cpuSeconds();
        double now = 10;
        const MonsterMotion::Pointer none;
        for (int i = 0; i < 200; ++i) {
            monster.tick(now += 1.0 / 60, none);
            QElapsedTimer t;
            t.start();
            renderer.renderAndFinish(monster.scene(), QSize(204, 204), 4);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        const double cpuPerFrame = (cpuSeconds() - cpu0) / 200 * 1000;
        std::sort(ms.begin(), ms.end());
        std::printf("frame 204x204 4xMSAA (render+finish): median %.2f ms, p90 %.2f ms, CPU %.2f ms a frame, "
                    "%d draw calls, %d triangles\n",
                    ms[ms.size() / 2], ms[ms.size() * 9 / 10], cpuPerFrame, renderer.lastDrawCalls(),
                    renderer.lastTriangles());
        QElapsedTimer t;
        t.start();
        renderer.renderAndFinish(monster.scene(), QSize(1024, 1024), 4);
        std::printf("one frame 1024x1024: %.1f ms\n", double(t.nsecsElapsed()) / 1e6);
    }

    // 2. The live view in a translucent frameless window.
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(204, 204);
    auto* view = new MonsterView(&window);
    window.show();
    cpuShareWhile(1); // settle
    std::printf("idle animation at 60 Hz, %.0f s: %.1f %% of one core (animating: %s)\n", seconds,
                100 * cpuShareWhile(seconds), view->animating() ? "yes" : "no");
    window.hide();
    const double quiet = std::min(seconds, 10.0);
    const double hidden = cpuShareWhile(quiet);
    std::printf("window hidden, %.0f s: %.1f %% of one core (animating: %s)\n", quiet, 100 * hidden,
                view->animating() ? "yes" : "no");
    return 0;
}
