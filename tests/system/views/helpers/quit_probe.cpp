// A small app with one window titled after its first argument. It prints
// "shown" once the window is up and "asked" whenever it is asked to close;
// it then closes and ends ("closed"), unless started with "--stay", when it
// refuses, as an app with unsaved work that the user kept open would.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QRasterWindow>

#include <cstdio>
#include <cstring>

namespace {

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class Window : public QRasterWindow {
public:
    explicit Window(bool stay)
        : m_stay(stay)
    {
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Close) {
            say("asked");
            if (m_stay) {
                e->ignore();
                return true;
            }
        }
        return QRasterWindow::event(e);
    }

private:
    bool m_stay;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const bool stay = argc > 2 && std::strcmp(argv[2], "--stay") == 0;
    Window window(stay);
    window.setTitle(argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("quit probe"));
    window.resize(200, 120);
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, [] { say("closed"); });
    window.show();
    say("shown");
    return app.exec();
}
