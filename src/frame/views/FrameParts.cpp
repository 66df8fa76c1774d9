/*
 * Joins the parts into one frame object and has it report files that fail to open.
 */
#include "frame/views/FrameParts.h"

#include "base/Lang.h"
#include "platform/MainThread.h"
#include "platform/Opener.h"

#include <QFileInfo>

// Bases are built in the order the class lists them: Held first, so its Busy and Services exist
// for Basics and Stage, and Basics before Prefs, which needs givenSettings().
FrameParts::FrameParts(Given given, Sounds& sounds, Bubble& bubble, QObject* parent)
    : QObject(parent)
    , Basics(std::move(given), *this, Held::services)
    , Prefs(givenSettings(), *this)
    , MenuRows(*this, *this, *this)
    , Stage(sounds, bubble, *this, *this, Held::busy, *this, *this)
{
    // Whatever asked for it, a file the desktop cannot open is said out loud.
    opener().onFailed = guarded(this, [this](const QUrl& url, Opener::Action action) {
        // A local /home/a/plan.pdf is reported as plan.pdf; another address is shown whole.
        const QString name = url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toDisplayString();
        report(action == Opener::Action::open
                   ? L("Bu masaüstünde şunu açacak bir program yok: \\(name)",
                       "There's no program on this desktop that opens \\(name).", {name})
                   : L("Bu masaüstünde şunu gösterecek bir dosya yöneticisi yok: \\(name)",
                       "There's no file manager on this desktop that shows \\(name).", {name}),
               kOpenFailedSeconds);
    });
}

FrameParts::~FrameParts() = default;
