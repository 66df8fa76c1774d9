// A small app with one window titled after its first argument: prints
// "shown" once its window is mapped and "closed" when the window is closed
// (the app then ends, as most apps do on their last window).
#include <QGuiApplication>
#include <QRasterWindow>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QRasterWindow window;
    window.setTitle(argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("x11 app"));
    window.resize(200, 120);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, [] {
        std::printf("closed\n");
        std::fflush(stdout);
    });
    window.show();
    std::printf("shown\n");
    std::fflush(stdout);
    return app.exec();
}
