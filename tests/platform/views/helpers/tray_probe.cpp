// Shows a tray icon and prints, once the tray has taken it, where
// QSystemTrayIcon says it is and where SessionTrayPlace finds it:
//   icon X Y W H
//   place X Y W H
#include "platform/TrayPlace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <cstdio>

namespace {

void print(const char* what, const QRect& r)
{
    std::printf("%s %d %d %d %d\n", what, r.x(), r.y(), r.width(), r.height());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::magenta);
    QSystemTrayIcon icon{QIcon(pixmap)};
    icon.show();
    QElapsedTimer t;
    t.start();
    // The tray takes the icon and lays its panel out in a few turns; until
    // then Qt places the icon at the screen's corner.
    QRect last;
    int steady = 0;
    while (t.elapsed() < 15000 && steady < 10) {
        app.processEvents(QEventLoop::AllEvents, 50);
        const QRect now = icon.geometry();
        steady = now.isValid() && now.topLeft() != QPoint(0, 0) && now == last ? steady + 1 : 0;
        last = now;
    }
    print("icon", icon.geometry());
    print("place", SessionTrayPlace(QByteArray(), QDBusConnection(QStringLiteral("none"))).iconRect());
    return 0;
}
