// A day's use and what the monster costs at idle before and after it: the
// whole program in this process (the real composition root, a private home,
// the session's desktop), idle CPU over a window with the hub closed and the
// pointer away, then a scripted day (every hub page opened and closed, every
// look category and option, skins, random looks, the ring and a conversion,
// the tour, a nap, present mode, push-to-talk), then idle CPU again. Between
// them the monster is dragged with the real pointer for ten seconds: the
// longest gap between its frames (each tick of its clock brings the frame
// up to date, drawn anew only when it would look different), between the
// pictures drawn and between the window's moves. Where
// the time went in each idle window is printed too: timer events and paints
// by receiver, and CPU by thread.
//   day_bench [--seconds N] [--drag]   (idle window, default 20; --drag: only the drag)
// Under a virtual display with a window manager and a bus of its own:
//   xvfb-run -a -s '-screen 0 1280x800x24' dbus-run-session -- sh -c 'openbox & sleep 1; build/bench/day/day_bench'
#include "../LiveCpu.h"
#include "../NoOpener.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef Bool
#undef None
#undef Status
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef FontChange
#undef Expose
#undef Unsorted
#undef CursorShape

#include "app/AppDelegate.h"
#include "belly/Store.h"
#include "convert/views/CardView.h"
#include "convert/views/ConvertModule.h"
#include "convert/views/ConvertRing.h"
#include "convert/views/PlaceBubble.h"
#include "daily/DailyActionIds.h"
#include "desk/DeskActionIds.h"
#include "looks/LookCatalog.h"
#include "looks/LooksPages.h"
#include "looks/Skin.h"
#include "looks/views/AppearanceView.h"
#include "looks/views/LooksModule.h"
#include "frame/views/HubPopover.h"
#include "frame/views/HubModule.h"
#include "frame/views/HubView.h"
#include "mascot/views/Bubble.h"
#include "mascot/views/MonsterView.h"
#include "onboarding/OnboardingActionIds.h"
#include "onboarding/views/OnboardingModule.h"
#include "platform/Defaults.h"
#include "platform/Prompter.h"
#include "voice/AudioWavFile.h"
#include "voice/VoiceActionIds.h"
#include "base/Lang.h"
#include "frame/LaunchDefaults.h"
#include "onboarding/Terms.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts what the event loop delivers while `counting`: timer events and
// paints, by receiver.
class CountingApp : public QApplication {
public:
    using QApplication::QApplication;
    bool counting = false;
    QHash<QString, int> timers, paints;
    // While `timing`: the longest single delivery and what it was, and
    // every delivery of at least kSlowMs (its start on `clock`, ms).
    static constexpr double kSlowMs = 4;
    struct Slow {
        double start, ms;
        QString what;
    };
    bool timing = false;
    double longestMs = 0;
    QString longest;
    QElapsedTimer clock;
    std::vector<Slow> slow;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (counting && receiver) {
            if (event->type() == QEvent::Timer)
                ++timers[describe(receiver)];
            else if (event->type() == QEvent::Paint)
                ++paints[describe(receiver)];
        }
        // Only what holds the main thread: workers deliver their own events.
        if (!timing || !receiver || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // A delivery that runs an event loop of its own (a modal wait) is
        // not counted: what that loop delivers is.
        const int level = QThread::currentThread()->loopLevel();
        const int deepestAround = m_deepest;
        m_deepest = level;
        const double start = double(clock.nsecsElapsed()) / 1e6;
        const QString what = describe(receiver) + QStringLiteral(" (event %1)").arg(int(event->type()));
        const bool done = QApplication::notify(receiver, event);
        const double ms = double(clock.nsecsElapsed()) / 1e6 - start;
        const bool ranLoop = m_deepest > level;
        m_deepest = std::max(deepestAround, m_deepest);
        if (ranLoop)
            return done;
        if (ms > longestMs) {
            longestMs = ms;
            longest = what;
        }
        if (ms >= kSlowMs)
            slow.push_back({start, ms, what});
        return done;
    }

private:
    int m_deepest = 0;

public:

    static QString describe(QObject* o)
    {
        QString name = QString::fromLatin1(o->metaObject()->className());
        if (!o->objectName().isEmpty())
            name += QLatin1Char('#') + o->objectName();
        if (auto* t = qobject_cast<QTimer*>(o))
            name += QStringLiteral(" (%1 ms)").arg(t->interval());
        // A bare widget says where it is.
        if (auto* w = qobject_cast<QWidget*>(o); w && w->metaObject() == &QWidget::staticMetaObject)
            name += QStringLiteral(" [%1 × %2 at %3, %4]").arg(w->width()).arg(w->height()).arg(w->x()).arg(w->y());
        for (QObject* p = o->parent(); p; p = p->parent()) {
            name += QStringLiteral(" < ") + QString::fromLatin1(p->metaObject()->className());
            if (!p->objectName().isEmpty())
                name += QLatin1Char('#') + p->objectName();
        }
        return name;
    }
};

CountingApp* counter = nullptr;

void spin(int ms)
{
    runFor(ms);
}

// CPU seconds of each thread of this process, by name and id.
std::map<std::string, double> threadSeconds()
{
    std::map<std::string, double> out;
    const long tick = sysconf(_SC_CLK_TCK);
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = f.readAll();
        const int open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < 0)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 13)
            continue;
        const double seconds = double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(tick);
        out[(line.mid(open + 1, close - open - 1) + " " + tid.toLatin1()).toStdString()] = seconds;
    }
    return out;
}

void printTop(const char* what, const QHash<QString, int>& counts, double seconds)
{
    std::vector<std::pair<int, QString>> rows;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        rows.emplace_back(it.value(), it.key());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < rows.size() && i < 12; ++i)
        std::printf("    %-7s %7.1f/s  %s\n", what, rows[i].first / seconds, qPrintable(rows[i].second));
}

struct Idle {
    double share = 0; // of one core
    double frames = 0; // monster frames a second
};

// Idle CPU over `seconds`: hub closed, pointer away, nothing asked.
Idle idle(AppDelegate& app, int seconds, const char* label)
{
    if (HubPopover* hub = app.popover())
        hub->dismiss();
    QCursor::setPos(5, 5);
    // Settle: the last animations end, the hub's fade and any bubble are over.
    until([&] { return !app.bubble().shown(); }, 30000);
    spin(5000);
    const auto threads0 = threadSeconds();
    counter->timers.clear();
    counter->paints.clear();
    counter->counting = true;
    MonsterView* monster = app.monster();
    const int frames0 = monster ? monster->framesDrawn() : 0;
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    spin(seconds * 1000);
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    Idle out;
    out.share = (cpuSeconds() - cpu0) / elapsed;
    out.frames = ((monster ? monster->framesDrawn() : 0) - frames0) / elapsed;
    counter->counting = false;
    std::printf("%s: idle CPU %.1f %% of a core, %.1f monster frames/s, animating %s, %d scene nodes\n", label,
                out.share * 100, out.frames, monster && monster->animating() ? "yes" : "no",
                monster ? monster->monster().scene().root()->descendantCount() : 0);
    printTop("timer", counter->timers, elapsed);
    printTop("paint", counter->paints, elapsed);
    const auto threads1 = threadSeconds();
    for (const auto& [name, s] : threads1) {
        const auto before = threads0.find(name);
        const double used = s - (before == threads0.end() ? 0 : before->second);
        if (used / elapsed >= 0.002)
            std::printf("    thread  %5.1f %%  %s\n", used / elapsed * 100, name.c_str());
    }
    std::printf("    threads: %zu\n", threads1.size());
    std::fflush(stdout);
    return out;
}

// The monster dragged with the real pointer (XTest) along a wave for
// `seconds`: the gaps between its frames and the longest the event loop was
// held meanwhile.
void drag(AppDelegate& app, double seconds)
{
    MonsterView* monster = app.monster();
    Display* dpy = XOpenDisplay(nullptr);
    int a = 0, b = 0, c = 0, d = 0;
    if (!monster || !dpy || !XTestQueryExtension(dpy, &a, &b, &c, &d)) {
        std::printf("drag: no XTEST here\n");
        return;
    }
    const QPoint grip = monster->frameGeometry().center() + QPoint(0, monster->height() / 5);
    XTestFakeMotionEvent(dpy, -1, grip.x(), grip.y(), 0);
    XFlush(dpy);
    spin(300);
    XTestFakeButtonEvent(dpy, 1, 1, 0);
    XFlush(dpy);
    // A frame is due at every tick of the monster's clock; one that would
    // look as the one shown is not drawn again, so the pictures drawn can
    // pause while the frames stay current.
    std::vector<double> gaps, pictureGaps, moveGaps;
    std::vector<std::pair<double, double>> gapSpans; // (gap, its start) on the bench's clock
    double stall = 0, lastFrame = -1, lastPicture = -1, lastMove = -1, lastWatch = -1;
    int lastCount = monster->framesCurrent(), lastDrawn = monster->framesDrawn();
    QPoint lastPos = monster->window()->pos();
    QElapsedTimer& clock = counter->clock;
    clock.start();
    counter->slow.clear();
    QTimer mover;
    mover.setTimerType(Qt::PreciseTimer);
    mover.setInterval(8);
    QObject::connect(&mover, &QTimer::timeout, [&] {
        const double t = double(clock.nsecsElapsed()) / 1e9;
        XTestFakeMotionEvent(dpy, -1, grip.x() + int(std::lround(160 * std::sin(t * 2.5))),
                             grip.y() + int(std::lround(60 * std::sin(t * 1.3))), 0);
        XFlush(dpy);
    });
    QTimer watcher;
    watcher.setTimerType(Qt::PreciseTimer);
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (lastWatch >= 0)
            stall = std::max(stall, now - lastWatch);
        lastWatch = now;
        const auto mark = [now](double& last, std::vector<double>& into) {
            if (last >= 0)
                into.push_back(now - last);
            last = now;
        };
        if (const int drawn = monster->framesDrawn(); drawn != lastDrawn) {
            mark(lastPicture, pictureGaps);
            lastDrawn = drawn;
        }
        if (const QPoint pos = monster->window()->pos(); pos != lastPos) {
            mark(lastMove, moveGaps);
            lastPos = pos;
        }
        const int count = monster->framesCurrent();
        if (count == lastCount)
            return;
        if (lastFrame >= 0) {
            gaps.push_back(now - lastFrame);
            gapSpans.emplace_back(now - lastFrame, lastFrame);
        }
        lastFrame = now;
        lastCount = count;
    });
    // Settings changed meanwhile: each is a write of the settings file.
    QStringList changed;
    auto keys = QObject::connect(&Defaults::standard(), &Defaults::changed,
                                 [&changed](const QString& key) { changed << key; });
    counter->longestMs = 0;
    counter->timing = true;
    mover.start();
    watcher.start();
    spin(int(seconds * 1000));
    mover.stop();
    watcher.stop();
    counter->timing = false;
    XTestFakeButtonEvent(dpy, 1, 0, 0);
    XTestFakeMotionEvent(dpy, -1, 5, 5, 0);
    XFlush(dpy);
    XCloseDisplay(dpy);
    QObject::disconnect(keys);
    spin(1000);
    if (gaps.empty()) {
        std::printf("drag: no frames\n");
        return;
    }
    for (std::vector<double>* list : {&gaps, &pictureGaps, &moveGaps})
        std::sort(list->begin(), list->end());
    const auto longest = [](const std::vector<double>& list) { return list.empty() ? 0.0 : list.back(); };
    std::printf("drag %.0f s: %zu frames, longest gap %.1f ms, 99th percentile %.1f ms, median %.1f ms, "
                "event loop held at most %.1f ms (goal: longest gap at most 50 ms)\n",
                seconds, gaps.size() + 1, gaps.back(), gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)],
                gaps[gaps.size() / 2], stall);
    std::printf("    pictures drawn anew: %zu, longest gap %.1f ms (a frame that looks as the last is not drawn); "
                "window moves: %zu, longest gap %.1f ms\n",
                pictureGaps.size() + 1, longest(pictureGaps), moveGaps.size() + 1, longest(moveGaps));
    std::printf("    the longest single delivery: %.1f ms, %s\n", counter->longestMs, qPrintable(counter->longest));
    std::printf("    settings changed during the drag: %s\n",
                changed.isEmpty() ? "none" : qPrintable(changed.join(QStringLiteral(", "))));
    // What held the event loop during the longest gaps (deliveries within
    // one another count each).
    std::sort(gapSpans.begin(), gapSpans.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < gapSpans.size() && i < 3 && gapSpans[i].first > 33; ++i) {
        const auto [gap, from] = gapSpans[i];
        QHash<QString, double> by;
        for (const CountingApp::Slow& s : counter->slow)
            if (s.start + s.ms > from && s.start < from + gap)
                by[s.what] += s.ms;
        std::printf("    gap of %.1f ms, deliveries of %.0f ms or more in it:%s\n", gap, CountingApp::kSlowMs,
                    by.isEmpty() ? " none" : "");
        for (auto it = by.begin(); it != by.end(); ++it)
            std::printf("      %6.1f ms  %s\n", it.value(), qPrintable(it.key()));
    }
    std::fflush(stdout);
}

class QuietPrompter : public Prompter {
public:
    bool available() const override { return true; }
    int alert(const Alert&) override { return -1; }
    std::optional<QString> chooseFolder(const QString&, const QString&, const QString&) override { return {}; }
    QStringList chooseFolders(const QString&, const QString&, const QString&) override { return {}; }
    QStringList chooseFiles(const QString&, const QString&) override { return {}; }
};

// Two seconds of silence as a 16 kHz mono WAV: what push-to-talk hears.
QString silence(const QString& folder)
{
    const QString path = folder + QStringLiteral("/silence.wav");
    const int samples = 32000;
    QByteArray wav;
    auto u32 = [&wav](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&wav](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    wav.append("RIFF");
    u32(36 + samples * 2);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(16000);
    u32(32000);
    u16(2);
    u16(16);
    wav.append("data");
    u32(samples * 2);
    wav.append(QByteArray(samples * 2, '\0'));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(wav);
    return path;
}

void step(const char* what)
{
    std::printf("  day: %s\n", what);
    std::fflush(stdout);
}

void day(AppDelegate& app, const QString& home)
{
    HubPopover* hub = app.popover();
    // Every page opened and closed.
    step("every hub page");
    for (const HubTab& tab : hub->view()->tabs()) {
        app.hubModule().showHub(tab.rawValue());
        spin(1200);
        hub->dismiss();
        spin(400);
    }

    // Every look: each category's options, the skins, random looks, a size.
    step("every look category and option, skins, random looks");
    app.hubModule().showHub(LooksPages::look.rawValue());
    spin(800);
    if (auto* page = hub->findChild<AppearanceView*>()) {
        const QList<LookCategory> categories = LookCatalog::categories();
        for (int c = 0; c < categories.size(); ++c) {
            page->chooseCategory(c);
            for (const LookOption& option : categories.at(c).options) {
                page->chooseOption(option.id);
                spin(120);
            }
            if (categories.at(c).size) {
                page->setSize(1.4);
                spin(120);
            }
        }
        for (const Skin& skin : Skin::all()) {
            page->chooseSkin(skin);
            spin(120);
        }
        for (int i = 0; i < 8; ++i) {
            page->randomLook();
            spin(300);
        }
        page->saveToFreeSlot();
        page->resetLook();
        page->chooseSkin(Skin::find(QStringLiteral("mor")));
        spin(500);
    } else {
        std::printf("  (no look page)\n");
    }
    hub->dismiss();
    spin(500);

    // The ring while a file is dragged over, then a conversion and its card.
    step("the ring and a conversion");
    const QString photo = home + QStringLiteral("/Pictures/day.png");
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    picture.save(photo);
    const QList<QUrl> urls{QUrl::fromLocalFile(photo)};
    app.converter().dragEntered(urls);
    spin(1500);
    app.converter().ring().hide();
    spin(500);
    app.converter().convert(urls, Converter::Target{QStringLiteral("jpg"), QStringLiteral("JPG"), QString()});
    PlaceBubble& card = app.converter().placeBubble();
    if (until([&] { return card.isShown(); }, 60000) && card.panel()) {
        spin(800);
        card.panel()->buttons().at(int(PlaceBubble::Choice::beside)).action();
    }
    spin(2000);

    step("the tour");
    app.run(QString::fromLatin1(OnboardingActionIds::replayTour));
    spin(1000);
    until([&] { return !app.tutorialActive(); }, 150000);
    spin(1000);

    step("a nap");
    app.run(QString::fromLatin1(DailyActionIds::nap));
    spin(4000);
    app.run(QString::fromLatin1(DailyActionIds::wakeFromNap));
    spin(2000);

    step("present mode");
    app.run(QString::fromLatin1(DeskActionIds::togglePresent));
    spin(3000);
    app.run(QString::fromLatin1(DeskActionIds::togglePresent));
    spin(2000);

    step("push-to-talk");
    app.run(QString::fromLatin1(VoiceActionIds::startPushToTalk));
    spin(2500);
    app.run(QString::fromLatin1(VoiceActionIds::endPushToTalk));
    spin(3000);
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = 20;
    bool dragOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--seconds" && i + 1 < argc)
            seconds = std::max(2, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--drag")
            dragOnly = true;
    }

    // A private home, past the first run, before anything reads the settings.
    QTemporaryDir dir;
    const QString home = dir.path();
    for (const char* d : {".local/share/Munchery", ".config/Munchery", ".cache", ".local/state", ".runtime", "Desktop",
                          "Documents", "Downloads", "Pictures"})
        QDir(home).mkpath(QString::fromLatin1(d));
    QFile::setPermissions(home + "/.runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + "/.cache").toLocal8Bit());
    qputenv("XDG_STATE_HOME", (home + "/.local/state").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home + "/.runtime").toLocal8Bit());

    CountingApp app(argc, argv);
    counter = &app;
    QApplication::setQuitOnLastWindowClosed(false);
    Defaults& settings = Defaults::standard();
    Lang::setting.write(settings, QStringLiteral("en"));
    LaunchDefaults::setUp.write(settings, true);
    Terms::acceptedSetting.write(settings, QStringLiteral("2026-10"));
    LaunchDefaults::frame.write(settings, QStringLiteral("{{700, 500}, {204, 204}}"));
    LaunchDefaults::frameGrown.write(settings, true);

    const QString wav = silence(home);
    AppDelegate::Parts parts;
    parts.prompter = std::make_shared<QuietPrompter>();
    parts.opener = std::make_shared<NoOpener>();
    parts.hearing = [wav] { return new AudioWavFile(wav, true); };
    auto delegate = std::make_unique<AppDelegate>(parts);
    delegate->applicationDidFinishLaunching();
    if (!until([&] { return delegate->monster() && delegate->monster()->framesDrawn() > 0; }, 60000)) {
        std::fprintf(stderr, "the monster drew no frame\n");
        return 1;
    }
    QFile load(QStringLiteral("/proc/loadavg"));
    load.open(QIODevice::ReadOnly);
    std::printf("load average: %s", load.readAll().constData());
    if (dragOnly) {
        until([&] { return !delegate->bubble().shown(); }, 30000);
        drag(*delegate, 10);
        delegate->store().settle();
        return 0;
    }
    // The launch settles first: the day's greeting said and gone, the
    // recogniser's models loaded (its thread stays, waiting, once they are:
    // a second without CPU); neither is what idling costs.
    if (until([&] { return delegate->bubble().shown(); }, 15000))
        until([&] { return !delegate->bubble().shown(); }, 30000);
    const auto recogniserSeconds = [] {
        for (const auto& [thread, used] : threadSeconds())
            if (thread.rfind("nomlet.recognis", 0) == 0)
                return used;
        return 0.0;
    };
    for (int i = 0; i < 60; ++i) {
        const double used = recogniserSeconds();
        spin(1000);
        if (recogniserSeconds() == used)
            break;
    }
    const Idle before = idle(*delegate, seconds, "before the day");
    drag(*delegate, 10);
    day(*delegate, home);
    const Idle after = idle(*delegate, seconds, "after the day");
    load.seek(0);
    std::printf("load average: %s", load.readAll().constData());
    std::printf("idle CPU before %.1f %%, after %.1f %% of a core: %+.1f points (goal: within 5, at most 15 %%)\n",
                before.share * 100, after.share * 100, (after.share - before.share) * 100);
    delegate->store().settle();
    delegate.reset();
    return 0;
}
