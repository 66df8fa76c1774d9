// Opens the monster window with its bubble on the display so that a person
// can look at it or take a screenshot:
//   desk_demo [seconds] [text] [--cloak] [--paw]
// The window stays for `seconds` (default 20), the bubble for as long; with
// --cloak the monster vanishes under its cloak after a second and comes back;
// with --paw the paw carries a file icon to the top left and a ripple shows
// where it let go.
#include "convert/views/ClickRipple.h"
#include "convert/views/Hand.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/views/Overlay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const double seconds = args.size() > 1 ? args[1].toDouble() : 20.0;
    const QString text = args.size() > 2 ? args[2] : QStringLiteral("Yum! Drop more files on me.");
    const bool cloak = args.contains(QStringLiteral("--cloak"));
    const bool paw = args.contains(QStringLiteral("--paw"));

    MonsterView view;
    Overlay::prepare(&view);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    view.setGeometry(screen.center().x() - 102, screen.center().y() - 40, 204, 204);
    view.setCount(5);
    Bubble bubble;
    view.onClick = [&] { bubble.say(QStringLiteral("Hehe, that tickles!"), &view, 3); };
    view.show();
    // Give the window a moment to draw before the bubble pops in.
    QTimer::singleShot(300, &app, [&] { bubble.say(text, &view, seconds); });
    Hand hand;
    ClickRipple ripple;
    if (paw) {
        QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
        icon.fill(QColor(250, 250, 245));
        QTimer::singleShot(800, &app, [&, icon] {
            const QPointF from = QRectF(view.geometry()).center();
            const QPointF to(from.x() - 300, from.y() - 150);
            hand.carry(icon, view.monster().bodyColor(), from, to, [&, to] { ripple.show(to); }, {});
        });
    }
    if (cloak)
        QTimer::singleShot(1000, &app, [&] { view.vanish([&] { view.appear(); }); });
    QTimer::singleShot(int(seconds * 1000), &app, &QApplication::quit);
    std::printf("monster window at %d,%d for %.0f s\n", view.x(), view.y(), seconds);
    std::fflush(stdout);
    return app.exec();
}
