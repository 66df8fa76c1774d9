// Present mode's covers and the monster stepping aside while a video plays.
#include "desk/views/DeskModule.h"

#include "desk/DeskActionIds.h"
#include "desk/DeskKeys.h"
#include "desk/PresentMode.h"
#include "desk/VideoWatch.h"
#include "desk/views/PresentCover.h"
#include "base/Lang.h"
#include "frame/Busy.h"
#include "frame/Services.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/MenuRows.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/SettingsRows.h"
#include "frame/views/Stage.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/views/Overlay.h"
#include "platform/Wallpaper.h"

#include <QAction>
#include <QGuiApplication>
#include <QImageReader>
#include <QPropertyAnimation>
#include <QScreen>

#include <utility>

// Builds present mode and the video watch and ties their callbacks to this object, but starts
// neither. It has to run before the launch steps and the accessors, which use both pointers
// without a null check.
void DeskModule::installScreenParts()
{
    const Desktop& desktop = m_basics.desktop();
    m_present = std::make_unique<PresentMode>(m_basics.timers());
    m_present->showCovers = [this] { showCovers(); };
    m_present->hideCovers = [this] { hideCovers(); };
    m_present->onChange = [this](bool on) { presentChanged(on); };
    m_video = std::make_unique<VideoWatch>(desktop.windows, desktop.inhibitors, m_basics.timers());
    m_video->onChange = [this](bool playing) { videoChanged(playing); };


}

void DeskModule::declareScreenParts()
{
    using S = StatusMenu::Section;
    // Registered as functions rather than values, so an answer reflects the state at the moment of
    // asking.
    m_busy.add(Busy::present, [this] { return m_present->on(); });
    m_busy.add(Busy::video, [this] { return m_stage.invisible(); });
    m_actions.addAction(DeskActionIds::togglePresent, [this](QAction*) { togglePresent(); });
    m_menuRows.addMenuRow(S::tools, 100, [this](StatusMenu::Builder& menu) {
        // The text is chosen while the menu is being built, which is why presentChanged() has the
        // menu built again.
        menu.item(m_present->on() ? L("Masaüstünü geri getir", "Show desktop again")
                                  : L("Sunum modu: masaüstünü gizle", "Presentation mode: hide desktop"),
                  DeskActionIds::togglePresent);
    });
}

// Skips entries whose window has been destroyed by something other than hideCovers(): such a
// QPointer turns null but stays in the list until it is cleared.
QList<PresentCover*> DeskModule::covers() const
{
    QList<PresentCover*> out;
    for (const QPointer<PresentCover>& cover : m_covers)
        if (cover)
            out << cover.data();
    return out;
}

void DeskModule::launchVideoWatch()
{
    if (m_prefs.get(DeskKeys::videoHide))
        m_video->start();
}

void DeskModule::launchPresentAuto()
{
    // Set before startAuto() and also when the switch is off, so the list is in place whenever the
    // automatic mode begins.
    m_present->extraSharers = m_prefs.get(DeskKeys::sharePrograms);
    if (m_prefs.get(DeskKeys::presentAuto))
        m_present->startAuto();
}


// ---------------------------------------------------------------- present mode

void DeskModule::togglePresent()
{
    m_present->toggle();
}

// Makes a cover for each screen present at this moment and appends it to m_covers. The list is not
// cleared first, so hideCovers() must run between two calls or the earlier covers would stay up
// beneath the new ones.
void DeskModule::showCovers()
{
    // One picture for every screen: the desktops read here keep one.
    const Wallpaper::Background background =
        m_basics.desktop().wallpaper ? m_basics.desktop().wallpaper->current() : Wallpaper::Background{};
    QImage picture;
    if (!background.picture.isEmpty()) {
        QImageReader reader(background.picture);
        // QImageReader ignores the orientation stored in a picture unless told otherwise; a photo
        // taken sideways would lie on its side.
        reader.setAutoTransform(true);
        // A file that cannot be read gives a null image, the same as no picture at all, and the
        // cover then shows the plain colour.
        picture = reader.read();
    }
    const QColor colour = background.colour.value_or(PresentCover::fallbackColour());
    for (QScreen* screen : QGuiApplication::screens()) {
        auto* cover = new PresentCover(screen, picture, colour);
        cover->show();
        m_covers << cover;
    }
}

void DeskModule::hideCovers()
{
    for (const QPointer<PresentCover>& cover : std::as_const(m_covers)) {
        if (cover) {
            // Hidden at once, since deleteLater() destroys the window only when control is back in
            // the event loop.
            cover->hide();
            cover->deleteLater();
        }
    }
    m_covers.clear();
}

void DeskModule::presentChanged(bool on)
{
    m_menuRows.buildMenu();
    m_stage.quip({on ? L("Sunum modu: masaüstün gizlendi. 🤫", "Presentation mode: desktop hidden. 🤫")
                     : L("Masaüstün geri geldi.", "Your desktop is back.")},
                 1.0, 3.0);
}

// ---------------------------------------------------------------- video watch

void DeskModule::videoChanged(bool playing)
{
    if (!playing) {
        m_stage.becomeVisible(true);
        return;
    }
    // Asked once, at the switch: the watch does not report again until the
    // video has been seen to stop and start.
    if (m_stage.invisible() || m_busy.any({Busy::listening, Busy::chat, Busy::tour, Busy::demo}))
        return;
    goInvisible();
}

// Raises the invisible flag first, then clears away hub, bubble, cards and speech, and last takes
// the window off the screen, at once or after a fade of 1.4 s. The busy registry, videoChanged()
// and the end of the fade all go by that flag, not by the window's own visibility.
void DeskModule::goInvisible()
{
    MonsterView* monster = m_stage.monster();
    if (!monster)
        return;
    m_stage.setInvisible(true);
    m_hubPages.dismissHub();
    m_stage.bubble().hide();
    m_stage.hideCards();
    m_stage.stopSpeaking();
    // Applies from the start of the fade, so the fading monster does not catch clicks meant for
    // the video.
    Overlay::setClickThrough(monster, true);
    m_stage.restOrigin = monster->pos();
    // Without a compositor a window's opacity does not show: it goes at once.
    const auto& shape = m_basics.desktop().shape;
    // A desktop that offers no shape service is treated like one without a compositor.
    if (!shape || !shape->compositing()) {
        monster->hide();
    } else {
        // Through the frame's one fade, so a return meanwhile stops this one.
        QPropertyAnimation* fade = m_stage.fadeMonster(0.0, 1400);
        fade->setEasingCurve(QEasingCurve::InOutQuad);
        // The monster is the context object, so the connection ends with it and the captured
        // pointer cannot outlive the view.
        connect(fade, &QPropertyAnimation::finished, monster, [this, monster] {
            // A return during the fade keeps the window on screen.
            if (m_stage.invisible())
                monster->hide();
        });
    }
    m_menuRows.buildMenu();
}


