#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "frame/InstanceLock.h"
#include "frame/ReopenChannel.h"
#include "frame/views/LaunchPicture.h"
#include "devtools/SelfTest.h"
#include "onboarding/CrashReporter.h"
#include "platform/Paths.h"
#include "platform/views/WidgetPrompter.h"
#include "ui/AppIcon.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace {

// Shows the kept picture and waits until it is painted (a map and an expose
// away), at most a little while.
void showLaunchPicture(LaunchPicture& picture, const QRect& frame)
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

int main(int argc, char** argv)
{
    // The self test needs no display, takes no lock and registers nothing,
    // so it can run beside a live instance.
    if (SelfTest::requested(argc, argv))
        return SelfTest::main(argc, argv);
    if (const std::optional<int> status = CommandLine::answer(argc, argv))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nomlet"));
    QApplication::setApplicationVersion(QStringLiteral(NOMLET_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("nomlet"));
    // An accessory: no main window, living in the tray and the monster.
    QApplication::setQuitOnLastWindowClosed(false);
    // A crash from here on leaves a report that the next start offers.
    CrashReporter::installHandler();

    WidgetPrompter prompter;
    if (const std::optional<int> status = guardSingleInstance(prompter, Paths::dataDir()))
        return *status;

    // The monster as the last start first drew it, on screen before the rest
    // is made: drawing its first frame anew takes a second or more here.
    auto picture = std::make_shared<LaunchPicture>(LaunchPicture::standardFile(), AppDelegate::monsterLook());
    showLaunchPicture(*picture, AppDelegate::monsterFrame());
    // After the picture: loading the icon (an SVG engine) takes about a
    // frame's time, and no window before it shows the icon.
    QApplication::setWindowIcon(AppIcon::icon());

    // Every window goes before the application object does.
    AppDelegate::Parts parts;
    parts.firstFrameFirst = true;
    parts.launchPicture = picture;
    auto delegate = std::make_unique<AppDelegate>(std::move(parts));
    ReopenChannel reopen;
    reopen.onReopen = [&delegate] { delegate->applicationShouldHandleReopen(); };
    reopen.listen(Paths::dataDir());
    QTimer::singleShot(0, delegate.get(), &AppDelegate::applicationDidFinishLaunching);
    const int status = QApplication::exec();
    delegate.reset();
    return status;
}
