/*
 * Plays the guided tour as a chain of numbered steps. tutorial() settles which step comes next,
 * showStep() runs its script, and the step's bubble or timer calls tutorial() again with the
 * following number until end() clears up. Delayed work carries the token and often the step it was
 * started under, and m_run is compared with them when it fires, so a skip or restart silences what
 * is still waiting. The pointer's clicks are staged: each passes a function that does the work
 * directly. The sample file is written, eaten and spat along the way, and end() sees that it
 * leaves the belly before it is trashed.
 */
#include "onboarding/views/GuidedTour.h"

#include "base/Monster.h"
#include "belly/Store.h"
#include "belly/views/ActionBar.h"
#include "belly/views/BellyView.h"
#include "belly/views/FileGrid.h"
#include "frame/Hub.h"
#include "frame/Timers.h"
#include "frame/views/Basics.h"
#include "frame/views/HubHeader.h"
#include "frame/views/HubPages.h"
#include "frame/views/HubPopover.h"
#include "frame/views/HubView.h"
#include "frame/views/Prefs.h"
#include "frame/views/Stage.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "onboarding/TourScript.h"
#include "onboarding/views/CursorGlide.h"
#include "platform/Paths.h"
#include "platform/PointerControl.h"
#include "ui/PillLabel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <cmath>

namespace {

QPointF centreOf(const QWidget* widget)
{
    return QPointF(widget->mapToGlobal(widget->rect().center()));
}

// Rounds instead of cutting off, so a product that falls just below a whole number loses no
// millisecond: 0.045 gives 45.
int ms(double seconds)
{
    return int(std::lround(seconds * 1000));
}

} // namespace

// m_glide keeps a reference to m_run, so m_run must stay declared before it: it is then built
// first and destroyed last.
GuidedTour::GuidedTour(Parts parts, std::shared_ptr<Store> store, ClickRipple& ripple, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_store(std::move(store))
    , m_glide(std::make_unique<CursorGlide>(parts, m_run, ripple))
{
}

GuidedTour::~GuidedTour()
{
    // Gives the Escape key back when the tour is destroyed halfway.
    stopWatchingEscape();
}

void GuidedTour::startTutorial()
{
    m_basics.count("tur.basla");
    // Raised before anything is scheduled. Going from token 3 to 4, a timer left from run 3 finds
    // a different token and does nothing.
    ++m_run.token;
    m_run.active = true;
    watchEscape();
    tutorial(0, m_run.token);
}

void GuidedTour::later(double seconds, int step, int token, std::function<void()> fn)
{
    // The check happens when the timer fires, not when it is set, so a callback for step 2 is
    // dropped if step 3 has begun by then.
    m_basics.timers().schedule("tour", ms(seconds), 0, this, [this, step, token, fn = std::move(fn)] {
        if (m_run.current(token, step))
            fn();
    });
}

void GuidedTour::tutorial(int step, int token)
{
    // Calls from a run that was skipped or restarted end here.
    if (token != m_run.token)
        return;
    // The number may change here depending on `ai`, so it is stored and compared with the last
    // step only afterwards.
    step = TourScript::shown(step, ai);
    m_run.step = step;
    if (step > TourScript::kLastStep) {
        end();
        return;
    }
    MonsterView* monster = m_stage.monster();
    // Without a monster the centre is (0, 0); step 6 checks for that before using it.
    const QPointF centre = monster ? QPointF(monster->frameGeometry().center()) : QPointF();
    if (monster)
        monster->wake();
    showStep(step, token, centre);
}

void GuidedTour::say(int step, const std::function<void()>& advance)
{
    const TourScript::Timing timing = TourScript::timing(step);
    // Over the hub where it leaves room above itself, else over the monster.
    HubPopover* hub = m_hubPages.popover();
    // With the hub's top at 200 the bubble stands over the hub; at 100 there is less than
    // kBubbleRoom above it, so it goes over the monster.
    const bool overHub = hub && hub->isVisible() && hub->frameGeometry().top() >= kBubbleRoom;
    QWidget* above = overHub ? static_cast<QWidget*>(hub) : static_cast<QWidget*>(m_stage.monster());
    m_stage.play("Bubble");
    m_stage.bubble().say(TourScript::bubble(step, Monster::name(m_prefs.settings()), ai), above, timing.seconds, advance);
    raiseBubble();
    // The same `advance` goes to the bubble and to this timer, so the tour moves on even if nobody
    // clicks.
    m_basics.timers().schedule("tourAdvance", ms(timing.advance), 0, this, advance);
}

void GuidedTour::showStep(int step, int token, QPointF centre)
{
    // The bubble's click and the step's timer share one advance: whichever
    // comes first moves on, the other then does nothing.
    auto fired = std::make_shared<bool>(false);
    // `fired` is shared through a pointer because std::function is copied: a plain bool would give
    // each copy its own. It is set before tutorial() is called, so a repeated call during the
    // change of step does nothing.
    const std::function<void()> advance = [this, fired, step, token] {
        if (*fired || token != m_run.token)
            return;
        *fired = true;
        tutorial(step + 1, token);
    };
    MonsterView* monster = m_stage.monster();

    switch (step) {
    case 0:
        m_stage.react(Stage::Reaction::Happy);
        m_stage.play("Purr");
        say(step, advance);
        later(0.8, step, token, [this, centre] { m_glide->glideCurved(centre + QPointF(140, -40), 1.0); });
        break;
    case 1:
        // A failure to write leaves nothing to eat; the tour goes on.
        (void)m_sample.write(Paths::desktop(), TourScript::sampleName(), TourScript::sampleText().toUtf8());
        say(step, advance);
        // The file is checked again after the wait: if it was not written, or was changed in these
        // 2.4 s, it is not eaten.
        later(2.4, step, token, [this] {
            if (!m_sample.unchanged())
                return;
            if (MonsterView* m = m_stage.monster())
                m->openMouthBriefly();
            m_stage.play("Pop");
            m_store->eat({m_sample.path()});
        });
        break;
    case 2:
        say(step, advance);
        later(0.4, step, token, [this, centre, step] {
            // The hub opens about 0.4 + 0.85 + 0.15 = 1.4 s into the step: the wait, the glide,
            // then the click's own delay.
            m_glide->cursorClick(centre, 0.85, step, [this] { showHub("belly"); });
        });
        break;
    case 3: {
        say(step, advance);
        // Without a hub there is nothing to point at, but the bubble is up and its timer still
        // leads to the next step.
        if (!m_glide->panelFrame())
            break;
        // The first click's action only starts the second glide. spitPoint() is therefore asked
        // after arrival, with the buttons as they are then.
        m_glide->cursorClick(bellyRowPoint(), 0.85, step, [this, step] {
            m_glide->cursorClick(spitPoint(), 0.7, step, [this] { spitSample(); });
        });
        break;
    }
    case 4:
        say(step, advance);
        // With no hub to click in, the page is opened directly and the typing is left out.
        if (!m_glide->panelFrame()) {
            showHub("chat");
            break;
        }
        m_glide->cursorClick(tabPoint("chat"), 0.85, step, [this, step, token] {
            showHub("chat");
            later(0.5, step, token, [this, step, token] {
                // Asked again, since the hub may have been closed or moved during the half second.
                const std::optional<QRect> frame = m_glide->panelFrame();
                if (!frame)
                    return;
                const QPointF field = TourScript::target(TourScript::Target::chatField, *frame, ai);
                m_glide->cursorClick(field, 0.6, step, [this, step, token] {
                    const QString question = TourScript::demoQuestion();
                    // One timer for each prefix, from the empty text to the whole question. With
                    // 20 characters that is 21 timers, the last after 20 * 0.045 = 0.9 s; later()
                    // drops the rest if the step changes.
                    for (int i = 0; i <= question.size(); ++i)
                        later(i * 0.045, step, token, [this, typed = question.left(i)] {
                            if (hooks.setTyped)
                                hooks.setTyped(typed);
                        });
                });
            });
        });
        break;
    case 5:
        // Removes the demo question, which may be only half typed if the bubble was clicked early.
        if (hooks.setTyped)
            hooks.setTyped(QString());
        say(step, advance);
        if (!m_glide->panelFrame()) {
            showHub("ai");
            break;
        }
        m_glide->cursorClick(tabPoint("ai"), 0.85, step, [this] { showHub("ai"); });
        break;
    case 6: {
        // Closed first, so that the bubble stands over the monster.
        m_hubPages.dismissHub();
        say(step, advance);
        // Where the tray says where its icon is, the menu opens there; else
        // the monster's own menu opens by the monster.
        const QRect icon = m_basics.desktop().tray ? m_basics.desktop().tray->iconRect() : QRect();
        const QPointF target = icon.isEmpty() ? centre : QPointF(icon.center());
        const QPoint menuAt = icon.isEmpty() ? centre.toPoint() : icon.bottomLeft();
        // With neither a monster nor a tray icon there is no usable place, so only the bubble
        // shows.
        if (!monster && icon.isEmpty())
            break;
        m_glide->cursorClick(target, 1.0, step, [this, menuAt] {
            // Neither is tied to the step: the menu stays its 2.2 s.
            m_basics.timers().schedule("tourMenuClose", 2200, 0, this, [this] { closeMenu(); });
            m_basics.timers().schedule("tourMenuOpen", 0, 0, this, [this, menuAt] { openMenuAt(menuAt); });
        });
        break;
    }
    case 7:
        // A click on the bubble can bring this step before the 2.2 s are over, with the menu still
        // open.
        closeMenu();
        say(step, advance);
        showHub("chat");
        later(0.6, step, token, [this, step, token] {
            if (!m_glide->panelFrame())
                return;
            m_glide->cursorClick(tabPoint("look"), 0.85, step, [this, step, token] {
                showHub("look");
                later(0.7, step, token, [this, step, token] { tryColours(0, step, token); });
            });
        });
        break;
    case 8:
        m_hubPages.dismissHub();
        // Undoes the colours tried in the step before, which were never saved.
        if (hooks.applySavedSkin)
            hooks.applySavedSkin();
        m_stage.react(Stage::Reaction::Happy);
        m_stage.play("Purr");
        m_basics.count("tur.bitti");
        say(step, advance);
        m_glide->glideCurved(centre + QPointF(150, -60), 1.0);
        break;
    default:
        break;
    }
}

// Tries one swatch, then calls itself for the next through the click's action and later(). One
// swatch takes about 0.6 + 0.15 + 0.5 = 1.25 s. The chain stops after the last colour, when the
// hub is gone, or when the step changes.
void GuidedTour::tryColours(int index, int step, int token)
{
    const QList<TourScript::Swatch> colours = TourScript::colours();
    const std::optional<QRect> frame = m_glide->panelFrame();
    if (!frame || index >= colours.size())
        return;
    const TourScript::Swatch swatch = colours[index];
    const QPointF at = TourScript::target(TourScript::Target::swatch, *frame, ai, swatch.column);
    m_glide->cursorClick(at, 0.6, step, [this, swatch, index, step, token] {
        if (hooks.tryColour)
            hooks.tryColour(QString::fromLatin1(swatch.skin));
        later(0.5, step, token, [this, index, step, token] { tryColours(index + 1, step, token); });
    });
}

void GuidedTour::spitSample()
{
    // Checked first, so that mouth and sound do not play when there is nothing to spit.
    if (!sampleRecord())
        return;
    if (MonsterView* m = m_stage.monster())
        m->openMouthBriefly();
    m_stage.play("Bottle");
    (void)spitSampleBack();
}

void GuidedTour::end()
{
    // From here on escape() returns false and the key goes to whoever has the focus.
    m_run.active = false;
    stopWatchingEscape();
    m_glide->hidePaintedPointer();
    if (hooks.setTyped)
        hooks.setTyped(QString());
    if (hooks.applySavedSkin)
        hooks.applySavedSkin();
    // The sample leaves the belly however the tour ended (Esc between
    // eating and spitting, a step that found no hub), then goes to the Trash.
    m_sampleSpat = spitSampleBack();
    // The first look comes after 1.5 s. With 8 tries left and 250 ms between them, the last comes
    // at 1.5 + 8 * 0.25 = 3.5 s.
    m_basics.timers().schedule("tourSample", 1500, 0, this, [this] { clearSample(8); });
}

std::optional<EatenFile> GuidedTour::sampleRecord() const
{
    // An empty path means there is no sample file to look for.
    if (m_sample.path().isEmpty())
        return std::nullopt;
    for (const EatenFile& file : m_store->files())
        if (file.path == m_sample.path())
            return file;
    return std::nullopt;
}

bool GuidedTour::spitSampleBack()
{
    const std::optional<EatenFile> file = sampleRecord();
    if (file)
        m_store->spit(QList<EatenFile>{*file});
    // True says only that the sample was found and the store was asked to spit it; clearSample()
    // checks whether it has left.
    return file.has_value();
}

// Only the tour's own file, and only as the tour left it. One still in the
// belly (eaten just as the tour ended, or on its way out) is waited for.
void GuidedTour::clearSample(int tries)
{
    if (sampleRecord()) {
        // m_sampleSpat keeps the retries from asking the store again while the file is on its way
        // out.
        if (!m_sampleSpat)
            m_sampleSpat = spitSampleBack();
        // When the tries are used up and the file is still in the belly, it is left alone, not
        // trashed.
        if (tries > 0)
            m_basics.timers().schedule("tourSample", 250, 0, this, [this, tries] { clearSample(tries - 1); });
        return;
    }
    m_sample.trashIfUnchanged();
}

bool GuidedTour::escape()
{
    if (!m_run.active)
        return false;
    m_basics.count("tur.gecildi");
    // Raising the token cuts off the timers and glides of the step being left; the jump below must
    // carry the new token, or tutorial() would reject it.
    const int token = ++m_run.token;
    closeMenu();
    m_hubPages.dismissHub();
    tutorial(TourScript::kEscaped, token);
    return true;
}

void GuidedTour::watchEscape()
{
    // m_watching pairs each grab with one release, so starting again during a tour does not
    // install things twice.
    if (m_watching)
        return;
    m_watching = true;
    qApp->installEventFilter(this);
    // A second way in beside the event filter, where the platform offers pointer control. The
    // callback holds a QPointer because it could be called after the tour is gone.
    if (PointerControl* pointer = m_basics.desktop().pointerControl.get())
        pointer->grabEscape([guard = QPointer<GuidedTour>(this)] {
            if (guard)
                guard->escape();
        });
}

void GuidedTour::stopWatchingEscape()
{
    if (!m_watching)
        return;
    m_watching = false;
    // The tour may be destroyed after the application object, and qApp is null then.
    if (qApp)
        qApp->removeEventFilter(this);
    if (PointerControl* pointer = m_basics.desktop().pointerControl.get())
        pointer->releaseEscape();
}

// Qt shows an application-wide filter the same key press for the window and then for the widget,
// so only widgets count. escape() stands last in the test because it acts: it must not run for
// another key, and its false lets Escape through when no tour is running.
bool GuidedTour::eventFilter(QObject* watched, QEvent* event)
{
    // Only Escape, only while the tour runs; every other key goes on.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && watched->isWidgetType() && escape())
        return true;
    return QObject::eventFilter(watched, event);
}

void GuidedTour::showHub(const QString& tab)
{
    if (hooks.showHub)
        hooks.showHub(tab);
    raiseBubble();
}

void GuidedTour::raiseBubble()
{
    // The bubble speaks over whatever the tour just opened.
    if (QWidget* window = m_stage.bubble().window(); window && window->isVisible())
        window->raise();
}

void GuidedTour::closeMenu()
{
    // Touches only a menu the tour opened itself. Clearing the pointer makes a second call, such
    // as the one from the 2.2 s timer, harmless.
    if (m_openedMenu)
        m_openedMenu->hide();
    m_openedMenu = nullptr;
}

void GuidedTour::openMenuAt(QPoint at)
{
    QMenu* menu = hooks.menu ? hooks.menu() : nullptr;
    if (!menu)
        return;
    // Remembered before it is shown, so closeMenu() can find it.
    m_openedMenu = menu;
    // The menu stays clear of the bubble that speaks of it.
    QWidget* bubble = m_stage.bubble().window();
    // screenAt() gives null for a point outside all screens; the menu then opens at the point as
    // given.
    QScreen* screen = QGuiApplication::screenAt(at);
    if (bubble && bubble->isVisible() && screen)
        at = TourScript::menuPlace(at, menu->sizeHint(), bubble->frameGeometry(), screen->availableGeometry());
    menu->popup(at);
}

// Prefers the centre of the real tab button and falls back to a place worked out from the hub's
// frame. An empty result means no hub is shown, and cursorClick() then does nothing.
std::optional<QPointF> GuidedTour::tabPoint(const QString& name) const
{
    const std::optional<QRect> frame = m_glide->panelFrame();
    if (!frame)
        return std::nullopt;
    const std::optional<HubTab> tab = m_hubPages.popover() ? m_hubPages.popover()->view()->hub().fromRawValue(name) : std::nullopt;
    if (tab && m_hubPages.popover() && m_hubPages.popover()->view()->header())
        if (QWidget* button = m_hubPages.popover()->view()->header()->button(*tab); button && button->isVisible())
            return centreOf(button);
    // Names other than "chat" and "ai" are taken for the look tab.
    const TourScript::Target target = name == QLatin1String("chat") ? TourScript::Target::chatTab
                                      : name == QLatin1String("ai") ? TourScript::Target::aiTab
                                                                    : TourScript::Target::lookTab;
    return QPointF(TourScript::target(target, *frame, ai));
}

std::optional<QPointF> GuidedTour::bellyRowPoint() const
{
    const std::optional<QRect> frame = m_glide->panelFrame();
    if (!frame)
        return std::nullopt;
    if (auto* belly = m_hubPages.popover()->findChild<BellyView*>(); belly && belly->isVisible()) {
        FileGrid* grid = belly->grid();
        // Takes the first file the grid shows, which need not be the sample; spitSample() looks
        // the sample up by its path, so the right file is spat anyway.
        const QStringList ids = grid->visibleIds();
        if (!ids.isEmpty())
            return QPointF(grid->viewport()->mapToGlobal(grid->cellRect(ids.first()).center()));
    }
    return QPointF(TourScript::target(TourScript::Target::firstBellyRow, *frame, ai));
}

std::optional<QPointF> GuidedTour::spitPoint() const
{
    const std::optional<QRect> frame = m_glide->panelFrame();
    if (!frame)
        return std::nullopt;
    if (auto* belly = m_hubPages.popover()->findChild<BellyView*>(); belly && belly->isVisible()) {
        // The order matters: the button for spitting is preferred, and the one for spitting all
        // serves when the first is not visible.
        for (ActionBar::Role role : {ActionBar::Role::spit, ActionBar::Role::spitAll})
            if (QWidget* button = belly->actionBar()->button(role); button && button->isVisible())
                return centreOf(button);
    }
    return QPointF(TourScript::target(TourScript::Target::spitButton, *frame, ai));
}
