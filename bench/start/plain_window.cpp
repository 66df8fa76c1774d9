// The peer of the start and quit figures: a plain Qt widget window of the
// monster's size and place that paints a violet ball, with the same way out
// (a context menu and Ctrl+Q). Nothing else is made before it shows.
//   bench_plain_window [x y side]
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QWidget>

namespace {

class Ball : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0.47f, 0.33f, 0.93f)); // the monster's violet
        p.drawEllipse(rect().adjusted(20, 20, -20, -20));
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QStringLiteral("Quit"), qApp, &QCoreApplication::quit);
        menu->popup(event->globalPos());
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int x = args.size() > 3 ? args.at(1).toInt() : 300;
    const int y = args.size() > 3 ? args.at(2).toInt() : 300;
    const int side = args.size() > 3 ? args.at(3).toInt() : 204;
    Ball window;
    window.setGeometry(x, y, side, side);
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &window);
    quit->setContext(Qt::ApplicationShortcut);
    QObject::connect(quit, &QShortcut::activated, &app, &QCoreApplication::quit);
    window.show();
    return QApplication::exec();
}
