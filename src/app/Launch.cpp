#include "app/Launch.h"

#include "frame/InstanceLock.h"
#include "frame/LaunchDefaults.h"
#include "frame/views/LaunchPicture.h"
#include "looks/Skin.h"
#include "mascot/Look.h"
#include "platform/Paths.h"
#include "platform/views/WidgetPrompter.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTimer>

namespace Launch {

namespace {

// Shows the kept picture and waits until it is painted (a map and an expose
// away), at most a little while.
void showPicture(LaunchPicture& picture, const QRect& frame)
{
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || !picture.show(frame, screen->devicePixelRatio()))
        return;
    QEventLoop wait;
    QTimer::singleShot(300, &wait, &QEventLoop::quit);
    picture.onPainted = [&wait] { wait.quit(); };
    wait.exec();
    picture.onPainted = nullptr;
}

} // namespace

std::optional<int> begin(const Defaults& settings, HandOver& handOver)
{
    QApplication::setApplicationName(QStringLiteral("nomlet"));
    QApplication::setApplicationVersion(QStringLiteral(NOMLET_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("nomlet"));
    // An accessory: no main window, living in the tray and the monster.
    QApplication::setQuitOnLastWindowClosed(false);

    WidgetPrompter prompter;
    if (const std::optional<int> status = guardSingleInstance(prompter, Paths::dataDir()))
        return status;

    // The monster as the last start first drew it, on screen before the rest
    // is made: drawing its first frame anew takes a second or more here.
    handOver.picture = std::make_shared<LaunchPicture>(LaunchPicture::standardFile(), monsterLook(settings));
    showPicture(*handOver.picture, monsterFrame(settings));
    return std::nullopt;
}

std::optional<QRect> mainScreenArea()
{
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary->availableGeometry();
    return std::nullopt;
}

QList<QRect> screenAreas()
{
    QList<QRect> areas;
    for (QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

QRect monsterFrame(const Defaults& settings)
{
    return LaunchDefaults::findWindow(settings, mainScreenArea(), screenAreas());
}

QByteArray monsterLook(const Defaults& settings)
{
    return Skin::stored(settings).id.toUtf8() + ' '
        + QJsonDocument(Look::load(settings).toJson()).toJson(QJsonDocument::Compact);
}

} // namespace Launch
