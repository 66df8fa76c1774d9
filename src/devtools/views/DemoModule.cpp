/*
 * Plays a scripted film on the user's real desktop, recording the screen where possible, then
 * restores the desktop, stash and language. recordDemo() writes a recovery record, stashes the
 * desktop, lays out samples and builds the steps; start() begins the recording and runStep() takes
 * one step at a time, each step's callback queueing the next. m_run tells delayed callbacks which
 * film they belong to, and m_built blocks a second film until cleanUp(). If the process dies
 * midway, recoverInterrupted() undoes the film from the record at the next launch. Shrinking the
 * video runs on a pool thread, apart from the steps.
 */
#include "devtools/views/DemoModule.h"

#include "ai/Brain.h"
#include "desk/DeskKeys.h"
#include "desk/ScreenshotWatcher.h"
#include "base/Lang.h"
#include "belly/Feeding.h"
#include "belly/Store.h"
#include "chat/Ask.h"
#include "chat/Chat.h"
#include "devtools/DemoActionIds.h"
#include "devtools/DemoRecorder.h"
#include "devtools/DemoSamples.h"
#include "devtools/ProjectFolder.h"
#include "devtools/views/PreviewDumps.h"
#include "looks/Skin.h"
#include "looks/Wardrobe.h"
#include "frame/Busy.h"
#include "frame/HubPanel.h"
#include "frame/Services.h"
#include "frame/Timers.h"
#include "frame/views/Basics.h"
#include "frame/views/HubPages.h"
#include "frame/views/HubPopover.h"
#include "frame/views/LaunchSteps.h"
#include "frame/views/NamedActions.h"
#include "frame/views/Prefs.h"
#include "frame/views/Stage.h"
#include "mascot/Look.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "platform/AtomicFile.h"
#include "platform/Defaults.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "platform/PointerControl.h"
#include "platform/WindowList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kScreenshot = "Screenshot demo.png";
constexpr const char* kSampleShot = "Screenshot 2026-10-15 at 09.41.10.png";

// Negative times become 0 and fractions are rounded to whole milliseconds: 2.5 gives 2500.
int ms(double seconds)
{
    return int(std::lround(std::max(0.0, seconds) * 1000));
}

} // namespace

// The dumps are given m_store and not the parameter, which has already been moved from by then.
DemoModule::DemoModule(Parts parts, std::shared_ptr<Store> store, QObject* parent)
    : QObject(parent)
    , Parts(parts)
    , m_store(std::move(store))
    , m_recorder(std::make_unique<DemoRecorder>())
    , m_dumps(std::make_unique<PreviewDumps>(parts, m_store))
{
    // A replaceable function, so the answer can be set from outside; recordDemo() treats an empty
    // one as "no recording".
    canRecord = [](QString* why) { return DemoRecorder::available(why); };
    connect(m_recorder.get(), &DemoRecorder::ended, this, &DemoModule::recorderEnded);
}

DemoModule::~DemoModule() = default;

void DemoModule::declare()
{
    m_services.publish<DemoModule>(*this);
    m_busy.add(Busy::demo, [this] { return active(); });
    m_actions.addAction(DemoActionIds::recordDemo, [this](QAction*) { recordDemo(); });
}

void DemoModule::link()
{
    Services& s = m_services;
    // Each of these lookups is treated as optional: the pointer is tested wherever it is used, and
    // a step whose part is absent does less but still finishes.
    m_hub = s.find<HubPanel>();
    m_looks = s.find<Wardrobe>();
    m_belly = s.find<Feeding>();
    m_screenshots = s.find<ScreenshotWatcher>();
    m_chat = s.find<Chat>();
    m_ask = s.find<Ask>();
    if (m_looks)
        m_dumps->applySavedSkin = [looks = m_looks] { looks->applySavedSkin(); };
}

void DemoModule::launch()
{
    // The very first step: a film cut short is put right before any watcher,
    // rule, greeting or the belly's own stash step sees its samples on the
    // Desktop, and before a slow step (a bus call timing out) can hold it up.
    m_launch.addLaunchStep(0, Steps::demoRecovery, [this] { recoverInterrupted(); });
    m_launch.addLaunchStep(285, Steps::developerPreviews, [this] {
        const auto root = ProjectFolder::find(QDir::currentPath(), Paths::documents(), ProjectFolder::developer());
        if (root)
            m_dumps->start(*root);
    });
}

// The step list is already empty while the last step plays and the recorder may outlast it, so
// either one alone would report idle too early.
bool DemoModule::active() const
{
    return !m_steps.isEmpty() || recording();
}

bool DemoModule::recording() const
{
    return m_recorder->running();
}

QString DemoModule::rawFile() const { return m_store->notesDir() + QStringLiteral("/tanitim-ham.mov"); }
QString DemoModule::smallFile() const { return m_store->notesDir() + QStringLiteral("/tanitim-kucuk.mov"); }
QString DemoModule::marksFile() const { return m_store->notesDir() + QStringLiteral("/tanitim-zaman.txt"); }
// The presence of this file means a film has not been cleaned up: recordDemo() writes it, and
// cleanUp() or recoverInterrupted() removes it as the last act of restoring.
QString DemoModule::recordFile() const { return m_store->notesDir() + QStringLiteral("/tanitim-durum.json"); }

QString DemoModule::desktop() const
{
    return m_store->desktopDir();
}

QString DemoModule::sampleFolder() const
{
    return DemoSamples::sampleFolder(Paths::home());
}

// ---------------------------------------------------------------- building

void DemoModule::recordDemo()
{
    // m_built covers the stretch before the steps exist, and active() covers a recorder that is
    // still running after cleanUp() has cleared m_built.
    if (m_built || active())
        return;
    m_built = true;
    // A new number makes callbacks still pending from an earlier film drop out when they compare
    // their copy with it.
    ++m_run;
    QString why;
    m_selfRecord = canRecord && canRecord(&why);
    if (!m_selfRecord)
        m_store->log(QStringLiteral("TANITIM: ekran kaydi yok (") + why + QStringLiteral("); film kayitsiz oynar"));

    DemoSamples::sweepLeftovers(desktop(), sampleFolder());
    // Off for the length of the film; cleanUp() starts it again if the user's setting asks for it.
    if (m_screenshots)
        m_screenshots->stop();

    Defaults& settings = m_prefs.settings();
    // Stays empty when no language was stored, so that restoring clears the setting instead of
    // storing a choice the user did not make.
    m_oldLang = Lang::setting.isStored(settings) ? Lang::setting.find(settings) : std::nullopt;
    // Has to be read before stashDesktop(): afterwards a folder the film made could not be told
    // from one that was there before, and putStashBack() removes only the film's own.
    m_madeStash = !QFileInfo::exists(m_store->stashDir());
    // Recorded before anything changes: a kill from here on is put right.
    writeRecord();
    if (m_chat)
        m_chat->setDemoMode(true);
    Lang::setting.write(settings, QStringLiteral("en"));

    // recorderEnded() judges success by whether this file exists, so one left from an earlier film
    // would pass for a new recording.
    QFile::remove(rawFile()); // the program's own file of the last film
    if (m_chat) {
        m_chat->reset();
        m_chat->setTyped(QString());
    }
    // The belly is emptied, and waited for, before the desktop is stashed. What comes out is then
    // stashed with the rest, and from here on the belly holds only the film's items, which
    // recovery relies on.
    if (!m_store->files().isEmpty())
        m_store->spitAllAndWait();
    m_store->stashDesktop();

    m_files = DemoSamples::make(desktop(), sampleFolder());
    // The first record had no file names, as the samples did not exist yet. With this one recovery
    // can remove them by name.
    writeRecord();

    const QScreen* screen = QGuiApplication::primaryScreen();
    m_screen = screen ? QRectF(screen->geometry()) : QRectF(0, 0, 1440, 900);
    QList<Store::Triple> spots;
    for (const QString& name : m_files) {
        const DemoScript::Spot s = DemoScript::spot(m_screen.width(), m_screen.height(), m_basics.random(),
                                                    m_basics.random());
        spots << Store::Triple{name, s.x, s.y};
    }
    m_store->placeOnDesktop(spots);
    backToDesktop();

    // Decides which steps the script gets. The "markets" step tests readiness again, because this
    // can change while the film plays.
    const bool ai = m_basics.ai() && Brain::isReady(m_prefs.settings(), m_basics.ai());
    m_steps = DemoScript::build(ai);
    m_marks.clear();
    // The number is copied so that a wait ending after another film has begun does not start that
    // film a second time.
    const quint64 run = m_run;
    m_store->waitForFileManager(int(m_files.size()) + 8, [this, run] {
        if (run == m_run)
            start();
    });
}

// What the next start needs to undo a film that was cut short: the language
// before it and the items it put on the desktop.
void DemoModule::writeRecord() const
{
    // A film begun with Turkish stored and one sample gives
    // {"dil":"tr","dosyalar":["a.png"],"saklama":true}. Without a stored language "dil" is left
    // out, which recoverInterrupted() reads as "clear the setting".
    QJsonObject record;
    if (m_oldLang)
        record.insert(QStringLiteral("dil"), *m_oldLang);
    record.insert(QStringLiteral("dosyalar"), QJsonArray::fromStringList(m_files));
    record.insert(QStringLiteral("saklama"), m_madeStash);
    (void)AtomicFile::write(recordFile(), QJsonDocument(record).toJson(QJsonDocument::Compact), 0600);
}

// ---------------------------------------------------------------- playing

void DemoModule::start()
{
    if (m_selfRecord) {
        QString error;
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Qt's screen size is in logical units while the recorder is given pixels: 1440x900 at a
        // ratio of 2 becomes 2880x1800.
        const QRect area = screen ? QRect(screen->geometry().topLeft(), screen->geometry().size() * screen->devicePixelRatio())
                                  : QRect(0, 0, 1440, 900);
        if (m_recorder->start(rawFile(), area, &error))
            m_store->log(QStringLiteral("TANITIM kayıt başladı"));
        else
            m_store->log(QStringLiteral("TANITIM kayıt başlamadı: ") + error);
        // The clock starts right after the recorder, so the times in the marks file count from
        // about the start of the video. The film plays on even when the recorder failed to start.
        m_start.start();
        later(2.5, [this] { runStep(); });
    } else {
        m_stage.say(QStringLiteral("Screen recording is not available in this session. The film plays without it; "
                                   "I'll begin in 10 seconds!"),
                    9.5);
        m_start.start();
        // Half a second longer than the bubble's 9.5, so the notice has run its time before the
        // first step.
        later(10, [this] {
            m_stage.bubble().hide();
            runStep();
        });
    }
}

void DemoModule::runStep()
{
    if (m_steps.isEmpty())
        return;
    const DemoScript::Step step = m_steps.takeFirst();
    mark(step.mark);
    // A step that reported its end twice would otherwise take two steps off the list and let them
    // play over each other.
    auto called = std::make_shared<bool>(false);
    const quint64 run = m_run;
    play(step, [this, called, run] {
        if (*called)
            return;
        *called = true;
        // The next step starts from the event loop, not from inside the callback. Action steps
        // finish at once, so a row of them would otherwise nest one call deeper each time.
        QTimer::singleShot(0, this, [this, run] {
            if (run == m_run)
                runStep();
        });
    });
}

void DemoModule::mark(const QString& text)
{
    if (text.isEmpty())
        return;
    // Marks carry seconds with one decimal: 12340 ms and "FILES BACK" give "12.3  FILES BACK".
    const double seconds = m_start.isValid() ? double(m_start.elapsed()) / 1000.0 : 0.0;
    m_marks << QString::asprintf("%.1f  ", seconds) + text;
}

void DemoModule::later(double seconds, Done done)
{
    m_basics.later(QStringLiteral("demo"), ms(seconds), std::move(done));
}

void DemoModule::play(const DemoScript::Step& step, Done done)
{
    using DemoScript::Kind;
    switch (step.kind) {
    case Kind::caption:
        m_stage.say(step.text, step.seconds);
        later(step.seconds + DemoScript::kCaptionTail, std::move(done));
        return;
    case Kind::pause:
        later(step.seconds, std::move(done));
        return;
    case Kind::glide:
        glide(step.target, step.seconds, std::move(done));
        return;
    // An action is not waited for: act() gets an empty callback and the film moves on at once. A
    // wait step hands its callback over, and act() calls it when the awaited state is reached.
    case Kind::action:
        act(step.name, {});
        done();
        return;
    case Kind::wait:
        act(step.name, std::move(done));
        return;
    }
}

QRectF DemoModule::monsterFrame() const
{
    if (QWidget* w = m_stage.monster() ? m_stage.monster()->window() : nullptr)
        return QRectF(w->frameGeometry());
    // Without a monster window the target is a 200 by 200 square in the middle of the screen; on
    // 1440x900 its corner is at (620, 350).
    return QRectF(m_screen.center() - QPointF(100, 100), QSizeF(200, 200));
}

QRectF DemoModule::panelFrame() const
{
    if (HubPopover* hub = m_hubPages.popover(); hub && hub->isShown())
        return QRectF(hub->frameGeometry());
    return monsterFrame();
}

// The pointer goes in a straight line, eased at both ends, 60 moves a second.
void DemoModule::glide(const DemoScript::Target& target, double seconds, Done done)
{
    using Frame = DemoScript::Target::Frame;
    // The frame is read once, before the first move, so a window that moves during the glide is
    // not followed.
    const QRectF frame = target.frame == Frame::monster ? monsterFrame()
                         : target.frame == Frame::panel ? panelFrame()
                                                        : m_screen;
    const QPointF to = target.on(frame);
    PointerControl* pointer = m_basics.desktop().pointerControl.get();
    // Where the pointer cannot be moved the step still takes its full time, which keeps the film's
    // pace.
    if (!pointer || !pointer->available()) {
        later(seconds, std::move(done));
        return;
    }
    const QPointF from = pointer->position();
    // Two seconds make 120 moves. The lower bound of 0.05 seconds gives 3, so a zero duration
    // still arrives and the division below has no zero divisor.
    const int ticks = std::max(1, int(std::lround(std::max(seconds, 0.05) * 60)));
    // The function reschedules itself, so it is held by a shared pointer that its own closure also
    // captures.
    auto tick = std::make_shared<std::function<void(int)>>();
    const quint64 run = m_run;
    *tick = [this, pointer, from, to, ticks, tick, done, run](int i) {
        if (run != m_run)
            return;
        const double p = std::min(1.0, double(i) / ticks);
        // Smoothstep: slow at both ends, exact at 0 and 1. A quarter of the way through the time,
        // e is 0.15625; at half it is 0.5.
        const double e = 3 * p * p - 2 * p * p * p;
        pointer->moveTo((from + (to - from) * e).toPoint());
        if (i >= ticks) {
            // A copy on the stack: should the callback run an event loop of its own, the reset
            // queued below may destroy this closure while the call is still in progress.
            const Done arrived = done;
            // Ends the cycle the function holds on itself; this closure goes with it.
            QTimer::singleShot(0, [tick] { *tick = nullptr; });
            arrived();
            return;
        }
        // Integer division gives 16 ms between moves. The function may have been cleared by the
        // time the timer fires, hence the test.
        m_basics.later(QStringLiteral("demoGlide"), 1000 / 60, [tick, i] {
            if (*tick)
                (*tick)(i + 1);
        });
    };
    (*tick)(1);
}

void DemoModule::watch(std::function<bool(int)> until, int tries, std::function<void(int)> done)
{
    m_store->watchFileManager(std::move(until), tries, std::move(done));
}

void DemoModule::showHub(const QString& tab)
{
    if (m_hub)
        m_hub->showHub(tab);
}

// Our panels close and every other program's windows are minimised, where
// the window manager takes the request; the monster stays.
void DemoModule::backToDesktop()
{
    m_hubPages.dismissHub();
    const std::shared_ptr<WindowList>& list = m_basics.desktop().windows;
    if (!list)
        return;
    const qint64 self = QCoreApplication::applicationPid();
    for (const WindowList::Window& window : list->windows())
        if (window.pid != self)
            list->minimize(window.id);
}

// Steps are matched by name. Branches that wait return early and call finish() themselves; the
// others fall through to the finish() at the end. A name that matches nothing does nothing and
// also finishes, so it cannot stall the film.
void DemoModule::act(const QString& name, Done done)
{
    // Action steps pass an empty callback, and calling an empty std::function would throw.
    const auto finish = [done] {
        if (done)
            done();
    };
    MonsterView* monster = m_stage.monster();
    const int count = int(m_files.size());

    if (name == QLatin1String("hello")) {
        if (monster)
            monster->wake();
        m_stage.react(Stage::Reaction::Happy);
    } else if (name == QLatin1String("countDesktop")) {
        // The condition holds at once, so this only reads the current count. If 14 items are seen
        // and 9 are samples, m_base is 5: the later waits look for at most 5 when emptied, at
        // least 6 with the screenshot and at least 14 when the files are back.
        watch([](int) { return true; }, 1, [this, count, finish](int seen) {
            m_base = std::max(0, seen - count);
            finish();
        });
        return;
    } else if (name == QLatin1String("mouthOpen")) {
        if (monster)
            monster->setMouth(true);
    } else if (name == QLatin1String("eatEverything")) {
        if (monster)
            monster->gulp();
        m_stage.play(QStringLiteral("Pop"));
        m_stage.react(Stage::Reaction::Burp);
        later(0.9, [this] { m_stage.play(QStringLiteral("Frog")); });
        QStringList paths;
        for (const QString& n : m_files)
            paths << desktop() + '/' + n;
        m_store->eat(paths);
    } else if (name == QLatin1String("desktopEmpty")) {
        watch([base = m_base](int n) { return n <= base; }, 70, [this, finish](int) {
            mark(QStringLiteral("DESKTOP EMPTY"));
            finish();
        });
        return;
    } else if (name == QLatin1String("showBelly")) {
        showHub(QStringLiteral("belly"));
    } else if (name == QLatin1String("backToDesktop")) {
        backToDesktop();
    } else if (name == QLatin1String("screenshot")) {
        screenshot();
    } else if (name == QLatin1String("screenshotShown")) {
        watch([base = m_base](int n) { return n >= base + 1; }, 40, [finish](int) { finish(); });
        return;
    } else if (name == QLatin1String("eatScreenshot")) {
        const QString shot = desktop() + '/' + kScreenshot;
        if (QFileInfo::exists(shot) && m_belly)
            m_belly->feed({QUrl::fromLocalFile(shot)}, true);
    } else if (name == QLatin1String("screenshotGone")) {
        watch([base = m_base](int n) { return n <= base; }, 40, [finish](int) { finish(); });
        return;
    } else if (name == QLatin1String("markets")) {
        // When the question cannot be asked, the branch falls through to finish() and the film
        // goes on without it.
        if (m_ask && m_chat && Brain::isReady(m_prefs.settings(), m_basics.ai())) {
            showHub(QStringLiteral("chat"));
            demoAsk(DemoScript::shownQuestion(), DemoScript::prompt(), finish);
            return;
        }
    } else if (name == QLatin1String("closeReport")) {
        // A browser's tab cannot be closed safely from here: the page stays
        // open, we only come back to the desktop.
        backToDesktop();
    } else if (name == QLatin1String("showMachine")) {
        showHub(QStringLiteral("mac"));
    } else if (name == QLatin1String("showLook")) {
        showHub(QStringLiteral("look"));
    } else if (name.startsWith(QLatin1String("skin:"))) {
        const Skin skin = Skin::find(name.mid(5));
        if (monster)
            monster->applySkin(skin.body, skin.belly);
        m_stage.play(QStringLiteral("Pop"));
    } else if (name.startsWith(QLatin1String("costume:"))) {
        // Only this copy gets the costume and it is not saved, so loading the look again in
        // "costumeOff" brings back the user's own.
        Look look = Look::load(m_prefs.settings());
        look.costume = name.mid(8);
        if (monster)
            monster->applyLook(look);
        m_stage.react(Stage::Reaction::Happy);
        m_stage.play(QStringLiteral("Pop"));
    } else if (name == QLatin1String("costumeOff")) {
        if (m_looks)
            m_looks->applySavedSkin();
        if (monster)
            monster->applyLook(Look::load(m_prefs.settings()));
        m_stage.play(QStringLiteral("Pop"));
    } else if (name == QLatin1String("showModes")) {
        if (m_chat) {
            m_chat->setTyped(QString());
            m_chat->setAnswer(QString());
        }
        showHub(m_basics.ai() ? QStringLiteral("chat") : QStringLiteral("belly"));
    } else if (name == QLatin1String("spitEverything")) {
        m_store->spitAll();
        if (monster)
            monster->openMouthBriefly();
        m_stage.play(QStringLiteral("Bottle"));
    } else if (name == QLatin1String("filesBack")) {
        watch([want = m_base + count](int n) { return n >= want; }, 70, [this, finish](int) {
            mark(QStringLiteral("FILES BACK"));
            finish();
        });
        return;
    } else if (name == QLatin1String("final")) {
        m_stage.react(Stage::Reaction::Happy);
    } else if (name == QLatin1String("stopRecording")) {
        stopRecording();
    } else if (name == QLatin1String("cleanUp")) {
        cleanUp();
    }
    finish();
}

void DemoModule::screenshot()
{
    m_stage.bubble().hide();
    const QString target = desktop() + '/' + kScreenshot;
    // exists() is false for a dangling link, so the link itself is tested for as well.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return; // never over an item already there
    bool made = false;
    if (m_selfRecord) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QPixmap shot = screen->grabWindow(0);
            QFile out(target);
            // NewOnly makes the open fail if an item of that name has appeared since the test
            // above, so it is not overwritten.
            if (!shot.isNull() && out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                made = shot.save(&out, "PNG");
        }
    } else {
        // Without screen access a prepared sample stands in. QFile::copy() refuses to replace an
        // existing file.
        made = QFile::copy(sampleFolder() + '/' + kSampleShot, target);
    }
    Q_UNUSED(made);
    m_stage.play(QStringLiteral("Tink"));
}

void DemoModule::demoAsk(const QString& shown, const QString& prompt, Done done)
{
    // The repeats are tied to this object, so deleting it is what ends the typing.
    auto* typing = new QObject(this);
    auto count = std::make_shared<int>(0);
    const QStringList letters = [&] {
        QStringList out;
        for (const QChar c : shown)
            out << QString(c);
        return out;
    }();
    m_basics.timers().schedule(QStringLiteral("demoTyping"), 35, 35, typing, [this, typing, count, letters, prompt,
                                                                                 done] {
        // Ticks already due may still come before the deletion lands: the
        // question goes out once.
        if (*count > letters.size())
            return;
        ++*count;
        if (m_chat)
            m_chat->setTyped(letters.mid(0, *count).join(QString()));
        if (*count < letters.size())
            return;
        // Pushes the count past the number of letters, which arms the test at the top: with 3
        // letters the third tick leaves it at 4, and any further tick returns.
        ++*count;
        typing->deleteLater(); // stops the repeats
        later(0.6, [this, prompt, done] {
            // The answer and the time limit both lead to the same function; whichever comes first
            // wins and the other does nothing.
            auto fired = std::make_shared<bool>(false);
            auto finish = [this, fired, done] {
                if (*fired)
                    return;
                *fired = true;
                if (m_ask)
                    m_ask->onAnswer = nullptr;
                mark(QStringLiteral("CEVAP GELDİ"));
                done();
            };
            // Set before ask(), so that an answer arriving immediately is not missed.
            if (m_ask)
                m_ask->onAnswer = finish;
            mark(QStringLiteral("SORULDU"));
            if (m_ask)
                m_ask->ask(prompt);
            // After 150 seconds without an answer the film moves on.
            later(150, finish);
        });
    });
}

// ---------------------------------------------------------------- recording

void DemoModule::stopRecording()
{
    // The outcome arrives separately through the recorder's ended signal, in recorderEnded(). The
    // marks are written even when nothing was recorded.
    m_recorder->stop();
    (void)AtomicFile::write(marksFile(), m_marks.join('\n').toUtf8(), 0600);
}

void DemoModule::recorderEnded(int exitCode, const QString& output)
{
    const QString raw = rawFile();
    // The file's existence, not the exit code, decides whether there is anything to shrink; the
    // code is only logged.
    const bool exists = QFileInfo::exists(raw);
    m_store->log(QStringLiteral("TANITIM kayıt bitti, çıkış ") + QString::number(exitCode) + QStringLiteral(", dosya ")
                 + (exists ? QStringLiteral("var") : QStringLiteral("yok")));
    if (!output.isEmpty())
        m_store->log(QStringLiteral("TANITIM ffmpeg: ") + output.left(400));
    if (!exists) {
        m_stage.say(QStringLiteral("Recording failed. The screen could not be recorded."), 6);
        emit videoDone(false);
        return;
    }
    m_stage.say(QStringLiteral("Recording done, shrinking it..."), 60);
    const QString small = smallFile();
    // Shrinking blocks until the process ends, so it runs on a pool thread with its own copies of
    // both paths.
    QThreadPool::globalInstance()->start([this, raw, small, guard = QPointer<DemoModule>(this)] {
        const ProcessRunner::Result r = DemoRecorder::shrink(raw, small);
        const QString text = (r.timedOut ? QStringLiteral("zaman aşımı ") : QString::number(r.exitCode) + ' ')
                             + QString::fromUtf8(r.stdoutBytes);
        // The log, the bubble and the signal are used on the main thread again. The module may be
        // gone by then, so the guard is tested there before anything is touched.
        onMain([guard, text, ok = r.ok()] {
            if (!guard)
                return;
            guard->m_store->log(QStringLiteral("TANITIM küçültme: ") + text.left(300));
            guard->m_stage.say(QStringLiteral("Video ready."), 8);
            emit guard->videoDone(ok);
        });
    });
}

// ---------------------------------------------------------------- clean-up

void DemoModule::cleanUp()
{
    // The film's items go before the stash comes back: removing by name afterwards could hit a
    // user's item with the same name.
    for (const QString& name : QStringList{kScreenshot} + m_files) {
        const QString path = desktop() + '/' + name;
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            DemoSamples::trash(path);
    }
    m_files.clear();
    DemoSamples::sweepLeftovers(desktop(), sampleFolder());
    putStashBack(m_madeStash);
    if (m_chat)
        m_chat->setDemoMode(false);
    if (m_oldLang)
        m_prefs.set(Lang::setting, *m_oldLang);
    else
        Lang::setting.clear(m_prefs.settings());
    m_oldLang.reset();
    if (m_screenshots && m_prefs.get(DeskKeys::screenshots))
        m_screenshots->start();
    // Removed only after everything is restored: a kill before this point leaves the record, and
    // the next launch repeats the recovery.
    QFile::remove(recordFile());
    m_built = false;
    emit finished();
}

void DemoModule::putStashBack(bool madeStash)
{
    m_store->unstashDesktop();
    if (!madeStash)
        return;
    // rmdir would fail while items are still on their way out, leaving the film's folder behind.
    m_store->waitUntilIdle();
    // rmdir takes only an empty folder: anything left in it stays.
    QDir().rmdir(m_store->stashDir());
}

// A film cut short (the program killed) left the desktop full of samples, the
// user's items stashed and English set: put all of it right.
void DemoModule::recoverInterrupted()
{
    // No readable record means there is no film to undo, which is the normal launch.
    const AtomicFile::Contents in = AtomicFile::read(recordFile(), 1024 * 1024);
    if (!in.ok)
        return;
    // A record that does not parse gives an empty object: no sample names, the stash folder kept
    // and the language setting cleared.
    const QJsonObject record = QJsonDocument::fromJson(in.bytes).object();
    // While the film ran the belly held only the film's own items.
    if (!m_store->files().isEmpty())
        m_store->spitAllAndWait();
    // The screenshot is taken during the film and is not among the recorded names, so it is added
    // here.
    QStringList names{QString::fromUtf8(kScreenshot)};
    for (const QJsonValue& v : record.value(QStringLiteral("dosyalar")).toArray()) {
        const QString n = v.toString();
        // Only bare names are accepted, since each is joined to the desktop path and trashed.
        // "../notes" is dropped for its slash, and an empty name or "." would mean the desktop
        // folder itself.
        if (!n.isEmpty() && !n.contains('/') && n != QLatin1String("..") && n != QLatin1String("."))
            names << n;
    }
    for (const QString& n : names) {
        const QString path = desktop() + '/' + n;
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            DemoSamples::trash(path);
    }
    DemoSamples::sweepLeftovers(desktop(), sampleFolder());
    // The user's items come back now, not at the belly's later stash step;
    // the stash folder goes only when the film made it.
    putStashBack(record.value(QStringLiteral("saklama")).toBool());
    const QJsonValue lang = record.value(QStringLiteral("dil"));
    if (lang.isString())
        m_prefs.set(Lang::setting, lang.toString());
    else
        Lang::setting.clear(m_prefs.settings());
    // Last, as in cleanUp(), so a recovery that is itself cut short runs again at the next launch.
    QFile::remove(recordFile());
    m_store->log(QStringLiteral("TANITIM yarim kalan film toparlandi"));
}
