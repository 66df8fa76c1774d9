// A small app with one window titled after its first argument (and, with a
// second one, naming that app id as GTK apps do, or with "--desktop" typed as
// a desktop's own window, as a file manager's desktop is): prints "shown"
// once its window is mapped and "closed" when the window is closed (the app
// then ends, as most apps do on their last window).
#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <QRasterWindow>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QRasterWindow window;
    window.setTitle(argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("x11 app"));
    window.resize(200, 120);
    const bool desktop = argc > 2 && QByteArray(argv[2]) == "--desktop";
    if (argc > 2 && !desktop) {
        const X11Connection x = X11Connection::application();
        const QByteArray id(argv[2]);
        xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), x.atom("_GTK_APPLICATION_ID"),
                            x.atom("UTF8_STRING"), 8, uint32_t(id.size()), id.constData());
    }
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, [] {
        std::printf("closed\n");
        std::fflush(stdout);
    });
    window.show();
    if (desktop) {
        // After showing: the toolkit sets the window's type as it maps it.
        const X11Connection x = X11Connection::application();
        const uint32_t type = x.atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), x.atom("_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &type);
        xcb_flush(x.get());
    }
    std::printf("shown\n");
    std::fflush(stdout);
    return app.exec();
}
