// Runs the real MonsterView in a translucent window and reports what it saw,
// one "name value" line each; the mascot tests start it as a child process
// because their own process has no widget application.
#include "support/Display.h"
#include "mascot/views/MonsterGLWidget.h"
#include "mascot/views/MonsterView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds (true) or 15 s pass (false); a
// slow software renderer can hold up single frames for a long time.
bool until(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 15000)
            return false;
        spin(20);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::waitForDisplay();
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(204, 204);
    auto* view = new MonsterView(&window);
    view->setCount(10);
    int tickles = 0;
    view->onTickle = [&] { ++tickles; };

    std::printf("animating-before-show %d\n", view->animating() ? 1 : 0);
    window.show();
    spin(100);
    std::printf("animating-shown %d\n", view->animating() ? 1 : 0);
    std::printf("phase-advanced %d\n", until([&] { return view->monster().state().phase > 0.3; }) ? 1 : 0);
    std::printf("rig-width %.3f\n", view->monster().nodes().rig->scale.z);

    auto* gl = view->findChild<MonsterGLWidget*>();
    const QImage frame = gl ? gl->grabFramebuffer().convertToFormat(QImage::Format_RGBA8888) : QImage();
    std::printf("gl-ready %d\n", gl && gl->rendererReady() ? 1 : 0);
    if (!frame.isNull()) {
        const QPoint centre(frame.width() / 2, frame.height() / 2);
        std::printf("corner-alpha %d\n", qAlpha(frame.pixel(0, 0)));
        std::printf("centre-alpha %d\n", qAlpha(frame.pixel(centre)));
    }

    // The burp opens the mouth after 0.9 s and closes it 0.4 s later
    // (timers never fire early; under load they may fire late).
    QElapsedTimer burp;
    burp.start();
    view->react(MonsterView::Reaction::Burp);
    spin(300);
    std::printf("burp-early-mouth %.2f\n", burp.elapsed() < 900 ? view->monster().state().mouthTarget : 0.0);
    const bool opened = until([&] { return view->monster().state().mouthTarget == 1; });
    std::printf("burp-mouth %d\n", opened && burp.elapsed() >= 900 ? 1 : 0);
    std::printf("burp-after-mouth %.2f\n", until([&] { return view->monster().state().mouthTarget == 0; }) ? 0.0 : 1.0);

    window.hide();
    spin(100);
    std::printf("animating-hidden %d\n", view->animating() ? 1 : 0);
    const double phase = view->monster().state().phase;
    spin(300);
    std::printf("still-while-hidden %d\n", view->monster().state().phase == phase ? 1 : 0);

    // A view released before its burp opens the mouth: nothing happens, nothing crashes.
    auto* brief = new MonsterView(&window);
    brief->react(MonsterView::Reaction::Burp);
    brief->openMouthBriefly();
    delete brief;
    spin(1000);
    std::printf("released-burp-ok 1\n");
    std::fflush(stdout);
    return 0;
}
