/*
 * Joins the modules to the monster, its bubble, the menu, the settings and the hub. Modules
 * register actions, rows, pages and launch steps here, and those are looked up or put in order
 * when needed. Speech goes through one queue: say() and report() append a line, and showWaiting()
 * shows it unless a problem or a paced line holds the bubble. Questions go to a card once one is
 * set, otherwise to a modal prompt. Most calls that need the monster do nothing while there is
 * none.
 */
#include "main/views/ShellParts.h"

#include "base/Lang.h"
#include "base/UsageStats.h"
#include "main/LaunchDefaults.h"
#include "main/Sounds.h"
#include "main/Timers.h"
#include "main/views/HubPopover.h"
#include "main/views/HubView.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Opener.h"
#include "platform/Prompter.h"
#include "platform/views/Overlay.h"
#include "platform/views/OwnWindowsAbove.h"
#include "platform/views/WidgetPrompter.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QShortcut>
#include <QPropertyAnimation>
#include <QRandomGenerator>

ShellParts::ShellParts(Given given, Sounds& sounds, Bubble& bubble, QObject* parent)
    : QObject(parent)
    , m_given(std::move(given))
    , m_sounds(sounds)
    , m_bubble(bubble)
{
    // Collaborators not handed in get the real implementation, which lets a caller replace just
    // the ones it cares about.
    if (!m_given.prompter)
        m_given.prompter = std::make_shared<WidgetPrompter>();
    if (!m_given.opener)
        m_given.opener = std::make_shared<DesktopOpener>();
    if (!m_given.timers)
        m_given.timers = std::make_shared<QtTimers>();
    // Settings have no fallback, and reading the desktop session below needs them.
    Q_ASSERT(m_given.settings);
    if (!m_given.desktop.motion)
        m_given.desktop = Desktop::session(*m_given.settings);
    m_bubble.shapeWith(m_given.desktop.shape);
    // Whatever asked for it, a file the desktop cannot open is said out loud.
    m_given.opener->onFailed = guarded(this, [this](const QUrl& url, Opener::Action action) {
        const QString name = url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toDisplayString();
        report(action == Opener::Action::open
                   ? L("Bu masaüstünde şunu açacak bir program yok: \\(name)",
                       "There's no program on this desktop that opens \\(name).", {name})
                   : L("Bu masaüstünde şunu gösterecek bir dosya yöneticisi yok: \\(name)",
                       "There's no file manager on this desktop that shows \\(name).", {name}),
               kOpenFailedSeconds);
    });
}

ShellParts::~ShellParts() = default;

void ShellParts::count(const QString& key, int by)
{
    // Without a registered UsageStats the count is silently dropped.
    if (UsageStats* stats = m_services.find<UsageStats>())
        stats->count(key, by);
}

void ShellParts::firstStep(const QString& step)
{
    if (UsageStats* stats = m_services.find<UsageStats>())
        stats->first(step);
}

double ShellParts::random() const
{
    // The built-in generator gives 0 up to but not including 1.
    return m_given.random ? m_given.random() : QRandomGenerator::global()->generateDouble();
}

QDateTime ShellParts::now() const
{
    return m_given.clock ? m_given.clock() : QDateTime::currentDateTime();
}

QString ShellParts::pick(const QStringList& lines) const
{
    if (lines.isEmpty())
        return {};
    // The remainder keeps a supplied generator that returns exactly 1 in range: with 3 lines, 0.5
    // picks index 1, and 1.0 gives 3 % 3 = 0.
    return lines.at(int(random() * lines.size()) % lines.size());
}

void ShellParts::later(const QString& name, int ms, std::function<void()> fn)
{
    m_given.timers->schedule(name, ms, 0, this, std::move(fn));
}

MonsterView* ShellParts::monster() const
{
    return m_monster;
}

void ShellParts::setMonster(MonsterView* monster)
{
    m_monster = monster;
    if (!monster)
        return;
    monster->shapeWith(m_given.desktop.shape);
    // The program's own dialogs and small windows never hide under it.
    if (!monster->findChild<OwnWindowsAbove*>(QString(), Qt::FindDirectChildrenOnly))
        new OwnWindowsAbove(monster);
}

bool ShellParts::talkOn() const
{
    return get(LaunchDefaults::talk);
}

void ShellParts::react(Reaction reaction)
{
    // Recorded even when there is no monster to show it.
    m_reactions.append(reaction);
    if (m_monster)
        m_monster->react(reaction);
}

QString ShellParts::play(const QString& name)
{
    return m_sounds.play(name);
}

void ShellParts::quip(const QStringList& lines, double chance, double seconds, std::function<void()> onClick)
{
    if (m_invisible || !talkOn() || !m_monster)
        return;
    // A chance of 0 never speaks, and a chance of 1 always passes with the built-in generator.
    if (random() >= chance || lines.isEmpty())
        return;
    // Chatter never pushes a problem aside, nor waits for one.
    if (problemShowing())
        return;
    const QString line = pick(lines);
    play("Bubble");
    m_bubble.say(line, m_monster, seconds, std::move(onClick));
}

void ShellParts::setAskCard(AskCard show, std::function<bool()> shown, std::function<void(bool animated)> hide)
{
    // From here on ask() uses the card instead of the prompt, and askShown() asks `shown`.
    m_askCard = std::move(show);
    m_askShown = std::move(shown);
    m_askHide = std::move(hide);
}

void ShellParts::setVoice(std::function<void(const QString&)> speak, std::function<void()> stop)
{
    m_speak = std::move(speak);
    m_hush = std::move(stop);
}

void ShellParts::sayAloud(const QString& text, double seconds)
{
    // The voice starts at once, even if the bubble's text has to wait behind a problem.
    say(text, seconds);
    if (m_speak)
        m_speak(text);
}

void ShellParts::stopSpeaking() const
{
    if (m_hush)
        m_hush();
}

void ShellParts::hideCards(bool animated)
{
    if (m_askHide)
        m_askHide(animated);
}

void ShellParts::ask(const QString& question, const QStringList& choices, Answer answer)
{
    if (m_askCard) {
        m_askCard(question, choices, std::move(answer));
        return;
    }
    Prompter::Alert alert;
    alert.message = question;
    alert.buttons = choices;
    // Esc answers like the card's close button: no choice that acts.
    alert.escape = choices.size() > 1 ? int(choices.size()) - 1 : -1;
    // alert() returns only when the prompt is closed, so this flag is what askShown() reports
    // meanwhile. It is cleared before the answer runs, so the answer may ask again.
    m_asking = true;
    const int chosen = prompter().alert(alert);
    m_asking = false;
    // An index outside the choices reaches the caller as no answer.
    answer(chosen >= 0 && chosen < choices.size() ? std::optional<int>(chosen) : std::nullopt);
}

bool ShellParts::askShown() const
{
    return m_askShown ? m_askShown() : m_asking;
}

void ShellParts::say(const QString& text, double seconds, std::function<void()> onClick)
{
    // The line is always queued first; with nothing in the way, showWaiting() takes it straight
    // out again.
    m_waiting.append({text, seconds, false, std::move(onClick)});
    showWaiting();
}

void ShellParts::report(const QString& text, double seconds)
{
    m_waiting.append({text, seconds, true, {}});
    showWaiting();
}

bool ShellParts::problemShowing() const
{
    // The bubble's generation tells whether it still shows the problem's own text: once something
    // else has been said there, the numbers differ and the problem no longer blocks.
    return m_problemShown && m_bubble.shown() && m_bubble.generation() == *m_problemShown;
}

void ShellParts::showWaiting()
{
    if (problemShowing() || m_pacing || m_waiting.isEmpty())
        return;
    if (!m_monster) {
        // With nobody to say them, lines are dropped rather than saved for a later monster.
        m_waiting.clear();
        return;
    }
    Line line = m_waiting.takeFirst();
    m_bubble.say(line.text, m_monster, line.seconds, std::move(line.onClick));
    // Cleared for each new line, then set again only for a problem, after say() so that the
    // generation is this line's own.
    m_problemShown.reset();
    if (line.problem)
        m_problemShown = m_bubble.generation();
    // Lines that waited are shown in turn, each for its own time.
    if (line.problem || !m_waiting.isEmpty()) {
        // Example: A and B arrive during a 6-second report. After 6000 ms A is shown, and because
        // B still waits, A is paced for its own time too. B then leaves the queue empty, so it is
        // not paced, and a later line may replace it at once.
        m_pacing = true;
        later(QStringLiteral("nextLine"), int(line.seconds * 1000), [this] {
            m_pacing = false;
            m_problemShown.reset();
            showWaiting();
        });
    }
}

void ShellParts::becomeVisible(bool afterVideo)
{
    if (!m_invisible || !m_monster)
        return;
    // Cleared first, so a second call during the fade returns early.
    m_invisible = false;
    Overlay::setClickThrough(m_monster, false);
    if (restOrigin)
        m_monster->move(*restOrigin);
    // Made transparent before show(), or the monster would flash at full strength before fading
    // in.
    m_monster->setWindowOpacity(0);
    m_monster->show();
    m_monster->raise();
    m_monster->wake();
    QPropertyAnimation* fade = fadeMonster(m_busy.is(Busy::focus) ? kFocusOpacity : 1.0);
    connect(fade, &QPropertyAnimation::finished, this, [this, afterVideo] {
        if (!afterVideo)
            return;
        react(Reaction::Happy);
        // The monster may have been hidden again during the fade, so this is checked anew. The
        // line is said about 4 times in 10.
        if (m_invisible || !talkOn() || random() >= 0.4)
            return;
        play("Bubble");
        say(pick(L(QStringList{"Video bitti mi? Ben buradayım.", "Güzel videoydu! Geri döndüm.", "Ben geldim."},
                   QStringList{"Video over? I'm back.", "Nice video! I'm back.", "I'm back."})),
            3);
    });
    buildMenu();
}

QPropertyAnimation* ShellParts::fadeMonster(double opacity, int ms)
{
    if (!m_monster)
        return nullptr;
    // The newest fade wins.
    if (m_fade)
        m_fade->stop();
    // No start value is set, so the fade begins at the current opacity. A fade stopped early never
    // emits finished, so what was waiting on it, such as the greeting in becomeVisible(), does not
    // run.
    auto* fade = new QPropertyAnimation(m_monster, "windowOpacity", m_monster);
    m_fade = fade;
    fade->setDuration(ms);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setEndValue(opacity);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    return fade;
}

HubPopover* ShellParts::popover() const
{
    return m_popover;
}

void ShellParts::setPopover(HubPopover* popover)
{
    m_popover = popover;
}

void ShellParts::dismissHub()
{
    if (m_popover)
        m_popover->dismiss();
}

void ShellParts::addAction(const QString& name, Action action)
{
    m_actions.insert(name, std::move(action));
}

void ShellParts::dispatch(const QString& name, QAction* item) const
{
    // The item is passed on as it is; it is null when a shortcut triggered the action.
    const auto action = m_actions.constFind(name);
    if (action == m_actions.constEnd()) {
        // A name no module registered is a slip (or a module left out): said
        // loudly, never a silent no-op.
        qCritical("ShellParts: no module registered the action \"%s\"", qPrintable(name));
        return;
    }
    (*action)(item);
}

void ShellParts::addToggle(const QString& action, const Setting<bool>& setting, std::function<void(bool)> before)
{
    // Lets the observer in startObserving() rebuild the menu when this key changes, whoever
    // changed it.
    m_menuKeys.insert(setting.name());
    addAction(action, [this, setting, before = std::move(before)](QAction* item) {
        // A menu item already carries its new check state, so that is taken as it stands. Without
        // an item the stored value is flipped: on becomes off.
        const bool on = item ? item->isChecked() : !get(setting);
        if (before)
            before(on);
        set(setting, on);
    });
}

void ShellParts::startObserving()
{
    // A second connection would run every observer twice per change.
    if (m_observing)
        return;
    m_observing = true;
    connect(&settings(), &Defaults::changed, this, [this](const QString& key) {
        // The list is read at each change, so observers added after this call are heard too.
        for (const auto& [watched, react] : std::as_const(m_observers))
            if (watched == key)
                react();
        if (m_menuKeys.contains(key))
            buildMenu();
    });
}

void ShellParts::addMenuRow(StatusMenu::Section section, int order, std::function<void(StatusMenu::Builder&)> fill)
{
    m_menuRows.append({section, order, std::move(fill)});
}

void ShellParts::buildMenu()
{
    if (m_buildMenu)
        m_buildMenu();
}

void ShellParts::installShortcuts(QWidget* owner)
{
    for (const StatusMenu::Shortcut& s : StatusMenu::shortcuts()) {
        auto* shortcut = new QShortcut(QKeySequence(s.key), owner);
        // The shortcut works in all the program's windows, not only in the owner.
        shortcut->setContext(Qt::ApplicationShortcut);
        const QString action = QString::fromLatin1(s.action);
        connect(shortcut, &QShortcut::activated, this, [this, action] {
            // An open menu closes as it would after a click on the item.
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            if (handles(action))
                dispatch(action, nullptr);
        });
    }
}

void ShellParts::addSettingsRow(SettingsSection section, int order, std::function<QWidget*(SettingsView&)> make)
{
    // A row fills in `make` and leaves label and action empty; a button does the reverse.
    m_settingsRows.append({section, order, std::move(make), {}, {}});
}

void ShellParts::addSettingsButton(SettingsSection section, int order, std::function<QString()> label,
                                   const QString& action)
{
    m_settingsRows.append({section, order, {}, std::move(label), action});
}

void ShellParts::addHubPage(HubPage page)
{
    m_pages.append(std::move(page));
}

void ShellParts::addPages(HubView& view) const
{
    // All pages are declared before the first is made, so a page being built can already count on
    // the others' declarations. One without `make` is declared only.
    for (const HubPage& page : m_pages)
        view.hub().declare(page);
    for (const HubPage& page : m_pages)
        if (page.make)
            view.setPage(page.tab, page.make(view));
}

void ShellParts::addLaunchStep(int at, const QString& name, std::function<void()> run)
{
    addLaunchStep(LaunchPlace{.at = at}, name, std::move(run));
}

void ShellParts::addLaunchStep(const LaunchPlace& place, const QString& name, std::function<void()> run)
{
    m_launch.append({place.at, name, std::move(run), place.after, place.before});
}

QList<ShellParts::LaunchStep> ShellParts::launchSteps() const
{
    QList<LaunchStep> steps;
    QList<LaunchStep> placed;
    for (const LaunchStep& step : m_launch)
        (step.after.isEmpty() && step.before.isEmpty() ? steps : placed).append(step);
    // Stable, so steps with the same number keep the order they were added in.
    std::stable_sort(steps.begin(), steps.end(), [](const LaunchStep& a, const LaunchStep& b) { return a.at < b.at; });
    const auto find = [&steps](const QString& name) {
        for (qsizetype i = 0; i < steps.size(); ++i)
            if (steps[i].name == name)
                return i;
        return qsizetype(-1);
    };
    // Each step placed by name goes beside its neighbour once that one is in
    // the order; the steps that follow one step, directly or through each
    // other, keep the order they were declared in.
    QHash<QString, QString> chainOf;
    // Repeated passes let a step name a neighbour that is itself placed by name, in whatever order
    // they were added.
    while (!placed.isEmpty()) {
        bool moved = false;
        for (qsizetype i = 0; i < placed.size(); ++i) {
            const LaunchStep& step = placed[i];
            const bool isAfter = !step.after.isEmpty();
            const qsizetype anchor = find(isAfter ? step.after : step.before);
            if (anchor < 0)
                continue;
            qsizetype at = anchor;
            if (isAfter) {
                // The chain is named after the step at its root. With B after A, C after A and D
                // after B, all three belong to chain A; D skips past C and the order is A, B, C,
                // D.
                const QString chain = chainOf.value(step.after, step.after);
                for (++at; at < steps.size() && chainOf.value(steps[at].name) == chain;)
                    ++at;
                if (!step.name.isEmpty())
                    chainOf.insert(step.name, chain);
            }
            // A "before" step takes its neighbour's index and pushes it back, so X and then Y
            // before A gives X, Y, A.
            steps.insert(at, step);
            // Stepping back keeps the loop from skipping the entry that slides into this slot.
            placed.removeAt(i--);
            moved = true;
        }
        // A pass that places nothing means the rest name absent steps or each other; without this
        // the loop would never end.
        if (!moved)
            break;
    }
    // A neighbour that never came: the step stays at its number.
    for (const LaunchStep& step : std::as_const(placed)) {
        // Goes before the first step with a higher number, or last if there is none. A place made
        // by name alone has number 0.
        const auto later = std::find_if(steps.begin(), steps.end(), [&step](const LaunchStep& s) { return s.at > step.at; });
        steps.insert(later, step);
    }
    return steps;
}

void ShellParts::registerDefaults()
{
    // Everything the modules declared is handed over in a single call.
    QJsonObject values;
    for (auto it = m_defaults.constBegin(); it != m_defaults.constEnd(); ++it)
        values.insert(it.key(), it.value());
    settings().registerDefaults(values);
}
