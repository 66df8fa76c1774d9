// Figures for the monster, each beside the same figure for the way it was
// drawn before (every fur shell over the whole part, 4× multisampling, an
// OpenGL widget redrawn 60 times a second whatever it showed):
//   1. time per frame off screen at the window's size (render and finish);
//   2. the process CPU of the live window: idle, hidden, covered by another
//      window;
//   3. the longest gap between frames while the window is dragged and while
//      the monster hops.
//   bench_monster [--seconds N] [--looks]   (--looks: stop after the looks)
// Run under a display (xvfb-run on a build machine).
#include "../CpuSeconds.h"

#include "mascot/Look.h"
#include "mascot/MonsterScene.h"
#include "mascot/views/MonsterView.h"
#include "platform/OverlayWindow.h"
#include "scene/OffscreenRenderer.h"
#include "scene/RenderBudget.h"
#include "scene/Renderer.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QOpenGLWidget>
#include <QTimer>


#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>
#include <memory>
#include <vector>

namespace {

// Waits inside a nested event loop instead of sleeping, so that timers, paints and window events
// go on meanwhile. Time is cut to whole milliseconds: 1.5 becomes 1500.
void spin(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop for `seconds`; returns the CPU share of one core.
double cpuShareWhile(double seconds)
{
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    spin(seconds);
    // Divides by the wall time measured, not by `seconds`, because the loop may end late. 0.6 s of
    // CPU over 2 s of wall time gives 0.3.
    return (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
}

// The monster's window as it was: an OpenGL widget with 4× multisampling,
// every shell drawn, a frame every 16 ms whatever it shows.
class OldMonsterWidget : public QOpenGLWidget {
public:
    OldMonsterWidget()
    {
        // The surface format has to be set before the widget is first shown, since its OpenGL
        // context is made from it then. The timer is only prepared here; showEvent() starts it.
        setFormat(scene::sceneSurfaceFormat(4));
        setAttribute(Qt::WA_TranslucentBackground);
        setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(16);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            MonsterMotion::Pointer pointer;
            pointer.hasWindow = true;
            pointer.frame = QRectF(frameGeometry());
            // The overlay's own pointer reading comes first; the cursor position Qt knows stands
            // in when that reading is not valid.
            const auto p = OverlayWindow::pointer();
            pointer.position = p.valid ? QPointF(p.position) : QPointF(QCursor::pos());
            m_monster.tick(MonsterView::mediaTime(), pointer);
            // The tick has already moved the scene; update() asks for a repaint even if nothing
            // changed, which is the cost this widget is here to show.
            update();
        });
    }
    // The renderer's OpenGL resources can be released only with the context current, and the
    // members are destroyed after this body has run, when it no longer is.
    ~OldMonsterWidget() override
    {
        makeCurrent();
        m_renderer.releaseResources();
        doneCurrent();
    }
    MonsterScene& monster() { return m_monster; }
    // Raised once per paintGL(). measureLive() reads it through a callback to work out the frame
    // rate and to notice new frames.
    int frames = 0;
    std::function<void()> onFrame;

protected:
    void showEvent(QShowEvent* e) override
    {
        QOpenGLWidget::showEvent(e);
        m_timer.start();
    }
    void hideEvent(QHideEvent* e) override
    {
        QOpenGLWidget::hideEvent(e);
        m_timer.stop();
        // No ticks come while the widget is hidden, so the time of the last one is cleared rather
        // than left stale for the first tick after the next show.
        m_monster.state().lastTime = 0;
    }
    void initializeGL() override { m_renderer.initialize(); }
    void paintGL() override
    {
        // Widget sizes are in logical pixels and the renderer is given device pixels: 204 at a
        // ratio of 1.5 is 306.
        const qreal dpr = devicePixelRatioF();
        m_renderer.render(m_monster.scene(), QSize(qRound(width() * dpr), qRound(height() * dpr)));
        ++frames;
        if (onFrame)
            onFrame();
    }

private:
    MonsterScene m_monster;
    scene::Renderer m_renderer;
    QTimer m_timer;
};

// Times are milliseconds per frame. The median and p90 cover the render and finish; cpu also takes
// in the ticks between frames. draws and triangles describe the last frame alone.
struct FrameTimes {
    double median = 0, p90 = 0, cpu = 0;
    int draws = 0, triangles = 0;
};

// Each call dresses a fresh monster but shares the renderer, so rows differ by quality and look.
// `frames` must be above zero, as it is a divisor and the sorted times are indexed. A null look
// leaves the monster as it was constructed.
FrameTimes frameTimes(scene::OffscreenRenderer& renderer, const scene::RenderQuality& quality, QSize size, int frames,
                      const Look* look = nullptr)
{
    MonsterScene monster;
    if (look)
        monster.applyLook(*look);
    for (int i = 0; i < 10; ++i) // warm up: upload meshes and textures
        renderer.renderAndFinish(monster.scene(), size, quality);
    std::vector<double> ms;
    const double cpu0 = cpuSeconds();
    // A made-up clock, moved on by 1/60 s per frame, gives every quality the same poses however
    // slowly it draws; 300 frames cover 5 s of motion.
    double now = 10;
    const MonsterMotion::Pointer none;
    for (int i = 0; i < frames; ++i) {
        monster.tick(now += 1.0 / 60, none);
        QElapsedTimer t;
        // The timer starts after the tick, so that the wall figure holds the drawing alone.
        t.start();
        renderer.renderAndFinish(monster.scene(), size, quality);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    FrameTimes out;
    out.cpu = (cpuSeconds() - cpu0) / frames * 1000;
    std::sort(ms.begin(), ms.end());
    // For 100 frames these are the sorted entries 50 and 90, for 300 frames 150 and 270; an even
    // count takes the upper of the two middle values.
    out.median = ms[ms.size() / 2];
    out.p90 = ms[ms.size() * 9 / 10];
    out.draws = renderer.lastDrawCalls();
    out.triangles = renderer.lastTriangles();
    return out;
}

void printFrames(const char* name, const FrameTimes& f)
{
    std::printf("  %-34s median %6.2f ms  p90 %6.2f ms  CPU %6.2f ms a frame  %3d draws %6d triangles\n", name,
                f.median, f.p90, f.cpu, f.draws, f.triangles);
}

// longest and p99 stay 0 when fewer than two new frames were seen, while stall is still filled in.
struct Gaps {
    double longest = 0, p99 = 0; // between frames, ms
    double frameMs = 0;          // the longest a frame took to draw, where known
    double stall = 0;            // the longest the event loop was held, ms
};

// While `step` runs every 16 ms for `seconds`: the gaps between frames
// (`frames` counts them) and the longest time one took (`frameMs`, if given).
Gaps gapsWhile(const std::function<int()>& frames, const std::function<double()>& frameMs,
               const std::function<void(double)>& step, double seconds)
{
    Gaps out;
    std::vector<double> gaps;
    QElapsedTimer clock;
    clock.start();
    // -1 marks "none yet" for both times, so the wait before the first frame or the first watch is
    // not counted as a gap.
    double lastFrame = -1;
    double lastWatch = -1;
    int lastCount = frames();
    QTimer driver;
    driver.setTimerType(Qt::PreciseTimer);
    driver.setInterval(16);
    // The step gets seconds since the start, while the watcher below works in milliseconds. Both
    // run on this thread's event loop, so a slow step also delays the watcher and shows up as
    // stall.
    QObject::connect(&driver, &QTimer::timeout, [&] { step(double(clock.nsecsElapsed()) / 1e9); });
    QTimer watcher;
    watcher.setTimerType(Qt::PreciseTimer);
    // Polling each millisecond sets how finely gaps are seen: a frame is dated by the poll that
    // notices it, and two frames between polls count as one. The stall figure includes this normal
    // interval too.
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        // A still picture needs no new frame; a held event loop is what a user sees as a stutter.
        if (lastWatch >= 0)
            out.stall = std::max(out.stall, now - lastWatch);
        lastWatch = now;
        const int count = frames();
        if (count == lastCount)
            return;
        if (lastFrame >= 0)
            gaps.push_back(now - lastFrame);
        lastFrame = now;
        lastCount = count;
        // An empty function means the window cannot tell its drawing time, and the figure then
        // stays 0.
        if (frameMs)
            out.frameMs = std::max(out.frameMs, frameMs());
    });
    driver.start();
    watcher.start();
    spin(seconds);
    // Without gaps there is nothing to sort or index, but `out` already carries the stall and
    // frame time.
    if (gaps.empty())
        return out;
    std::sort(gaps.begin(), gaps.end());
    out.longest = gaps.back();
    // With 180 gaps this is entry 178 of the sorted list; with a single gap it is entry 0, the
    // same as the longest.
    out.p99 = gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)];
    return out;
}

// idle, covered and hidden are shares of one core, where 1 is a whole core; main() multiplies them
// by 100 when printing.
struct Live {
    double idle = 0, idleFps = 0, covered = 0, hidden = 0;
    bool stillWhenCovered = false;
    Gaps drag, hop;
};

// The same figures for a monster window, old or new: idle, dragged, hopping,
// covered by another window, hidden.
Live measureLive(QWidget& window, MonsterState& state, const std::function<int()>& frames,
                 const std::function<double()>& frameMs, const std::function<void()>& hop,
                 const std::function<bool()>& animating, double seconds)
{
    // The order of phases matters: the window has to be visible for the idle, drag and hop
    // figures, and it is left hidden at the end. `state` must belong to the monster that `window`
    // shows, since the drag is written straight into it.
    Live out;
    window.resize(204, 204);
    window.move(300, 300);
    window.show();
    // Keeps the cost of opening the window out of the idle figure; the frame count is taken after
    // it for the same reason.
    spin(1); // settle
    const int frames0 = frames();
    QElapsedTimer idleClock;
    idleClock.start();
    out.idle = cpuShareWhile(seconds);
    out.idleFps = (frames() - frames0) / (double(idleClock.nsecsElapsed()) / 1e9);
    const QPoint origin = window.pos();
    out.drag = gapsWhile(frames, frameMs, [&](double t) {
        // Each position is counted from the starting point, so the swings do not add up: the
        // window stays within 80 pixels to either side.
        window.move(origin + QPoint(int(80 * std::sin(t * 3)), 0));
        state.dragging = true;
        // The speed that belongs to the position above: the derivative of 80 sin(3t) is 240
        // cos(3t), in pixels per second.
        state.dragVelX = 240 * std::cos(t * 3);
    }, 3);
    // The flag has to go before the hops, or the state would still say the window is being dragged
    // while they are measured.
    state.dragging = false;
    out.hop = gapsWhile(frames, frameMs, [&](double) {
        // This runs every 16 ms, so a new hop is asked for only once the last has run out; that
        // keeps the monster hopping for the whole 3 s.
        if (state.hopsLeft == 0)
            hop();
    }, 3);

    // Caps the covered and hidden phases: with the default 30 s they last 10 s each.
    const double quiet = std::min(seconds, 10.0);
    QWidget cover; // a window over the whole of it, in the monster's own always-on-top layer
    cover.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Reaches 20 pixels past the window on each side, so a 204 pixel window gets a 244 pixel cover
    // and no edge is left showing.
    cover.setGeometry(window.geometry().adjusted(-20, -20, 20, 20));
    cover.show();
    cover.raise();
    spin(1.5);
    out.covered = cpuShareWhile(quiet);
    // Asked while the cover is still up, because hiding it would let the animation start again.
    out.stillWhenCovered = !animating();
    cover.hide();
    window.hide();
    spin(1);
    out.hidden = cpuShareWhile(quiet);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    double seconds = 30;
    const QStringList args = app.arguments();
    // The option counts only when a value follows it, and index 0 is the program's name. Text that
    // is no number reads as 0 and is raised to 1 second.
    if (const int i = args.indexOf(QStringLiteral("--seconds")); i > 0 && i + 1 < args.size())
        seconds = std::max(1.0, args.at(i + 1).toDouble());
    const QSize size(204, 204);

    // 1. Off-screen frames at the window's size, with the tick between them.
    scene::OffscreenRenderer renderer;
    // Every off-screen figure below needs this renderer, so without OpenGL the run ends here with
    // exit code 1.
    if (!renderer.available()) {
        std::fprintf(stderr, "no OpenGL: %s\n", qPrintable(renderer.errorString()));
        return 1;
    }
    const scene::RenderBudget budget(renderer.isSoftware());
    std::printf("renderer: %s (%s)\n", qPrintable(renderer.rendererName()),
                renderer.isSoftware() ? "software" : "graphics card");
    std::printf("frame 204x204, render and finish (goal: median under 5 ms):\n");
    // The old way gets 100 frames and the present one 300; the figures are per frame, so the rows
    // still compare.
    printFrames("before: every shell, 4x MSAA", frameTimes(renderer, scene::RenderQuality::full(), size, 100));
    printFrames("now: the quality this machine gets", frameTimes(renderer, budget.quality(), size, 300));
    for (int step = 0; step < scene::RenderQuality::kReducedSteps; ++step) {
        // Held in a variable because printFrames() takes a bare pointer, which must stay valid
        // through the call.
        const QByteArray name = "  cheaper step " + QByteArray::number(step);
        printFrames(name.constData(), frameTimes(renderer, scene::RenderQuality::reduced(step), size, 200));
    }
    {
        QElapsedTimer t;
        MonsterScene monster;
        // Drawn once untimed, so that the timed frame does not carry the first upload of meshes
        // and textures.
        renderer.renderAndFinish(monster.scene(), QSize(1024, 1024), 4);
        t.start();
        renderer.renderAndFinish(monster.scene(), QSize(1024, 1024), 4);
        std::printf("one frame 1024x1024 as before: %.1f ms\n", double(t.nsecsElapsed()) / 1e6);
    }

    // 4. Dressed looks.
    {
        Look heavy; // the most parts and fur the catalogue allows at once
        heavy.head = "ayi";
        heavy.hair = "afro";
        heavy.mouth = "altin";
        heavy.glasses = "dede";
        heavy.arms = "kasli";
        heavy.feet = "bacakli";
        heavy.tattoo = "kalp";
        heavy.tattooSpot = "kol";
        heavy.costume = "yarasa";
        heavy.hat = "bandana";
        heavy.necklace = "zincir";
        Look rapper;
        rapper.hair = "orgu";
        rapper.mouth = "altin";
        rapper.glasses = "kalkan";
        rapper.tattoo = "gozyasi";
        rapper.tattooSpot = "yanak";
        rapper.hat = "kep";
        rapper.necklace = "zincir";
        MonsterScene monster;
        std::vector<double> full, slider;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer t;
            t.start();
            // Even turns put on `rapper` and odd ones `heavy`, ten of each, so the median below is
            // taken over both looks together.
            monster.applyLook(i % 2 ? heavy : rapper, true);
            full.push_back(double(t.nsecsElapsed()) / 1e6);
            Look moved = heavy;
            moved.hairSize = 30 + i;
            // Puts the look back before the timer restarts, so that the timed call differs from
            // what is worn by hairSize alone, which runs from 30 to 49.
            monster.applyLook(heavy);
            t.start();
            monster.applyLook(moved);
            slider.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(full.begin(), full.end());
        std::sort(slider.begin(), slider.end());
        std::printf("dressing (goal: a slider's re-dress within a frame):\n");
        // The lists are sorted by now, so the last entry is the maximum and entry 10 of 20 the
        // median.
        std::printf("  full re-dress, every category: median %6.2f ms  max %6.2f ms\n", full[full.size() / 2], full.back());
        std::printf("  one slider (hair length, afro): median %6.2f ms  max %6.2f ms\n", slider[slider.size() / 2],
                    slider.back());
        std::printf("dressed frames 204x204 at the quality this machine gets:\n");
        const Look plain;
        printFrames("plain look", frameTimes(renderer, budget.quality(), size, 200, &plain));
        printFrames("rapper", frameTimes(renderer, budget.quality(), size, 200, &rapper));
        printFrames("heaviest", frameTimes(renderer, budget.quality(), size, 200, &heavy));
        for (int step = 0; step < scene::RenderQuality::kReducedSteps; ++step) {
            const QByteArray name = "  heaviest, cheaper step " + QByteArray::number(step);
            printFrames(name.constData(), frameTimes(renderer, scene::RenderQuality::reduced(step), size, 200, &heavy));
        }
        printFrames("heaviest, every shell, 4x MSAA", frameTimes(renderer, scene::RenderQuality::full(), size, 100, &heavy));
    }
    // Leaves before any window is opened; the off-screen frames and the dressing have been
    // measured by then.
    if (args.contains(QStringLiteral("--looks")))
        return 0;

    // 2. The live window: the old OpenGL widget, then the view.
    std::printf("live window, %.0f s each (goal: idle under 30 %% of one core; hidden or covered about 0):\n", seconds);
    Live before, now;
    {
        // Each window lives in its own block, so the old one and its timer are gone before the new
        // one is measured and cannot add to its CPU.
        OldMonsterWidget old;
        // The empty braces stand for the missing drawing time. The hop is stamped with the same
        // mediaTime() clock that the widget's ticks use.
        before = measureLive(old, old.monster().state(), [&] { return old.frames; }, {}, [&] {
            MonsterMotion::react(old.monster().state(), MonsterState::Reaction::Happy, MonsterView::mediaTime());
        }, [] { return true; }, seconds);
    }
    {
        QWidget window;
        // The same window flags and translucency as the old widget, so that the two differ in how
        // they draw and not in how the window system treats them.
        window.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
        window.setAttribute(Qt::WA_TranslucentBackground);
        // A child of `window`, which deletes it at the end of the block.
        auto* view = new MonsterView(&window);
        now = measureLive(window, view->monster().state(), [&] { return view->framesDrawn(); },
                          [&] { return view->lastFrameMs(); }, [&] { view->react(MonsterView::Reaction::Happy); },
                          [&] { return view->animating(); }, seconds);
        // Read after the live run and before the view goes, so it shows the quality the view ended
        // on.
        std::printf("  (quality now: %s)\n", view->quality().everyFurLayer ? "every shell" : "reduced");
    }
    std::printf("  %-30s before %6.1f %% (%4.1f frames a second)   now %6.1f %% (%4.1f frames a second)\n",
                "idle, shown:", 100 * before.idle, before.idleFps, 100 * now.idle, now.idleFps);
    std::printf("  %-30s before %6.1f %%   now %6.1f %% (animation stopped: %s)\n", "covered by another window:",
                100 * before.covered, 100 * now.covered, now.stillWhenCovered ? "yes" : "no");
    std::printf("  %-30s before %6.1f %%   now %6.1f %%\n", "hidden:", 100 * before.hidden, 100 * now.hidden);
    std::printf("while dragged and hopping (goal: no frame above 33 ms; a still picture is not drawn again):\n");
    // Pairs each old figure with its new one, so that one format line serves both the drag and the
    // hop.
    for (const auto& [name, b, n] : {std::tuple{"dragging the window:", before.drag, now.drag},
                                      std::tuple{"hopping:", before.hop, now.hop}}) {
        std::printf("  %-30s gaps between frames: before %5.1f ms at most (99th %5.1f), now %5.1f ms at most (99th "
                    "%5.1f); longest frame now %5.1f ms; event loop held at most: before %5.1f ms, now %5.1f ms\n",
                    name, b.longest, b.p99, n.longest, n.p99, n.frameMs, b.stall, n.stall);
    }
    return 0;
}
