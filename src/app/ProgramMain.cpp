#include "app/AppDelegate.h"
#include "app/Launch.h"
#include "devtools/SelfTest.h"
#include "frame/ReopenChannel.h"
#include "onboarding/CrashReporter.h"
#include "platform/Paths.h"
#include "ui/AppIcon.h"

#include <QApplication>
#include <QTimer>

#include <memory>

// The program proper, opened by the starter once the first picture is on
// screen, or for the self test.
extern "C" Q_DECL_EXPORT int nomlet_program_main(int argc, char** argv, Launch::HandOver* launched)
{
    if (!launched)
        return SelfTest::requested(argc, argv) ? SelfTest::main(argc, argv) : 2;

    // This module's own crash state, in place of the starter's.
    CrashReporter::installHandler();
    // After the picture: loading the icon (an SVG engine) takes about a
    // frame's time, and no window before it shows the icon.
    QApplication::setWindowIcon(AppIcon::icon());

    // Every window goes before the application object does.
    AppDelegate::Parts parts;
    parts.firstFrameFirst = true;
    parts.launchPicture = launched->picture;
    auto delegate = std::make_unique<AppDelegate>(std::move(parts));
    ReopenChannel reopen;
    reopen.onReopen = [&delegate] { delegate->applicationShouldHandleReopen(); };
    reopen.listen(Paths::dataDir());
    QTimer::singleShot(0, delegate.get(), &AppDelegate::applicationDidFinishLaunching);
    const int status = QApplication::exec();
    delegate.reset();
    return status;
}
