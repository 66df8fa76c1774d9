/*
 * Charges the user's processes to their open apps, adds up memory and CPU per app, and raises an
 * alert when strain lasts. Snapshots and timed checks run on one serial queue, which guards the
 * CPU history, the known processes and the window list. A timed check passes its figures through
 * strainCheck(), which posts onStrain to the main thread; relief() turns the same figures into a
 * message. CPU rates come from the difference to the previous snapshot, so a process adds nothing
 * the first time it is counted.
 */
#include "system/SystemWatch.h"

#include "base/Formats.h"
#include "base/Lang.h"
#include "platform/MainThread.h"
#include "system/AppFinder.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include <unistd.h>

namespace {

// For CPU rates, which must not jump when the system time is set.
double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double wallSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace

SystemWatch::SystemWatch(ProcFs fs, Apps apps, QObject* parent)
    : QObject(parent)
    , m_fs(std::move(fs))
    , m_apps(std::move(apps))
    , m_monotonic(steadySeconds)
    , m_wall(wallSeconds)
{
}

SystemWatch::~SystemWatch()
{
    // Order matters: with the timer gone nothing new is queued, and the wait lets queued work
    // finish while the members it uses still exist.
    stop();
    m_work.waitUntilIdle();
}

void SystemWatch::setClocks(std::function<double()> monotonic, std::function<double()> wall)
{
    // Swapped on the queue, so no snapshot sees its clock change halfway.
    m_work.sync([&] {
        m_monotonic = std::move(monotonic);
        m_wall = std::move(wall);
    });
}

void SystemWatch::useWindows(std::shared_ptr<WindowList> windows)
{
    m_work.sync([&] { m_windows = std::move(windows); });
}

void SystemWatch::start()
{
    stop();
    // Primes the CPU history, so that the first check has rates.
    m_work.async([this] { takeSnapshot(std::nullopt); });
    // The timer only queues the work. The first check comes after 20 s and one strained check is
    // not enough, so the earliest alert is about 40 s after the start.
    m_timer = new QTimer(this);
    m_timer->setInterval(kCheckInterval);
    connect(m_timer, &QTimer::timeout, this, [this] { m_work.async([this] { check(); }); });
    m_timer->start();
}

void SystemWatch::stop()
{
    delete m_timer;
    m_timer = nullptr;
}

QList<AppLoad> SystemWatch::snapshot(std::optional<QList<RunningApp>> apps)
{
    QList<AppLoad> result;
    m_work.sync([&] { result = takeSnapshot(apps); });
    return result;
}

// Builds a new map from the processes in the table and carries over what was known of them;
// entries left in the old map are dropped with it. A unit is read once per process and then
// reused.
void SystemWatch::remember(std::vector<ProcFs::Process>& table, bool units)
{
    std::map<Key, Known> known;
    for (ProcFs::Process& p : table) {
        const Key key{p.pid, p.startTime};
        auto it = m_known.find(key);
        Known k = it != m_known.end() ? std::move(it->second) : Known{};
        if (units) {
            if (!k.unit)
                k.unit = m_fs.unit(p.pid);
            p.unit = *k.unit;
        }
        known.emplace(key, std::move(k));
    }
    m_known = std::move(known);
}

quint64 SystemWatch::footprintOf(const ProcFs::Process& p, double now)
{
    // Reading the footprint walks the process's whole memory (milliseconds
    // for a big one): again once it ran and a few seconds passed, or when
    // the reading is old.
    Known& k = m_known[{p.pid, p.startTime}];
    const double age = now - k.footprintAt;
    // A reading taken at 100 s is repeated from 103 s if the process has used CPU since, otherwise
    // from 110 s. A negative age means the clock went back, and the old reading is then not relied
    // on.
    const double allowed = k.footprintCpu != p.cpuNs ? kFootprintBusyAge : kFootprintAge;
    if (!k.footprint || age >= allowed || age < 0) {
        k.footprint = m_fs.footprint(p.pid);
        k.footprintCpu = p.cpuNs;
        k.footprintAt = now;
    }
    return *k.footprint;
}

// Runs on the work queue, since it reads and replaces m_known and m_lastCPU. It settles which apps
// count, finds an owner for each process, sums per owner and sorts.
QList<AppLoad> SystemWatch::takeSnapshot(const std::optional<QList<RunningApp>>& given)
{
    const uid_t me = ::getuid();
    const int self = ::getpid();
    const QString ownUnit = m_fs.unit(self);

    // One reading of the process table serves the app list and the loads.
    std::optional<std::vector<ProcFs::Process>> table;
    QList<RunningApp> listed;
    if (given) {
        listed = *given;
    } else if (m_apps) {
        listed = m_apps();
    } else {
        table = m_fs.processes(me, false);
        remember(*table, true);
        listed = AppFinder::running(*table, m_fs, m_windows ? *m_windows : AppFinder::sessionWindows());
    }

    // Counted apps: not this program, each process once.
    QList<RunningApp> counted;
    std::set<int> seenPids;
    for (const RunningApp& app : listed) {
        // An app sharing this program's unit is left out too, not just its own pid.
        if (app.pid <= 0 || app.pid == self || (!app.unit.isEmpty() && app.unit == ownUnit))
            continue;
        if (!seenPids.insert(app.pid).second)
            continue;
        counted << app;
    }

    // Both maps lead to an index in counted. An app with a unit is matched by that unit, and its
    // pid serves as a key only when it has none.
    QHash<QString, int> byUnit;
    QHash<int, int> byPid;
    for (int i = 0; i < counted.size(); ++i) {
        if (!counted[i].unit.isEmpty())
            byUnit.insert(counted[i].unit, i);
        else
            byPid.insert(counted[i].pid, i);
    }
    if (!table) {
        if (m_fs.pids().empty())
            return {};
        if (counted.isEmpty()) {
            m_lastCPU.clear(); // nothing to count, so no process is read
            return {};
        }
        table = m_fs.processes(me, false);
        // Reading units costs a lookup per new process, so it is skipped when no app is matched by
        // unit.
        remember(*table, !byUnit.isEmpty());
    }
    if (table->empty())
        return {};
    const double now = m_monotonic();

    // Points into the table, which must not change from here on.
    QHash<int, const ProcFs::Process*> processes;
    for (const ProcFs::Process& p : *table)
        processes.insert(p.pid, &p);

    // These vectors run parallel to counted: index i is the same app in each.
    std::vector<quint64> memory(size_t(counted.size()), 0), main(size_t(counted.size()), 0);
    std::vector<int> parts(size_t(counted.size()), 0);
    std::vector<double> cpu(size_t(counted.size()), 0);
    std::map<std::pair<int, quint64>, Sample> fresh;

    for (const ProcFs::Process& p : *table) {
        int owner = -1;
        const QString& unit = p.unit;
        if (!unit.isEmpty() && byUnit.contains(unit)) {
            owner = byUnit.value(unit);
        } else if (!byPid.isEmpty() && (unit.isEmpty() || !unit.startsWith("app-"))) {
            // The nearest app among its ancestors: a process of an app
            // started by another app counts for the inner one.
            int cursor = p.pid;
            // The walk starts at the process itself, so an app's own process matches at once. With
            // apps 10 and 20, and 30 a child of 20, process 30 goes to 20 even if 20 is a child of
            // 10. A missing parent ends the walk, and the depth limit stops a loop in the parent
            // links.
            for (int depth = 0; depth < 256 && cursor > 0 && owner < 0; ++depth) {
                if (byPid.contains(cursor))
                    owner = byPid.value(cursor);
                else
                    cursor = processes.contains(cursor) ? processes.value(cursor)->ppid : 0;
            }
        }
        if (owner < 0)
            continue;
        const quint64 footprint = footprintOf(p, now);
        memory[size_t(owner)] += footprint;
        parts[size_t(owner)] += 1;
        if (p.pid == counted[owner].pid)
            main[size_t(owner)] = footprint;
        const auto key = std::make_pair(p.pid, p.startTime);
        fresh[key] = Sample{p.cpuNs, now};
        const auto previous = m_lastCPU.find(key);
        // CPU time over elapsed time, in percent of one core: 3e9 ns within 2 s adds 150. A lower
        // counter than before is skipped, because the unsigned difference would wrap.
        if (previous != m_lastCPU.end() && now > previous->second.at && p.cpuNs >= previous->second.time) {
            cpu[size_t(owner)] += double(p.cpuNs - previous->second.time)
                                  / ((now - previous->second.at) * 1e9) * 100.0;
        }
    }
    // Replaced whole, so processes that ended or lost their owner leave the history.
    m_lastCPU = std::move(fresh);

    QList<AppLoad> loads;
    for (int i = 0; i < counted.size(); ++i) {
        AppLoad load;
        load.app = counted[i];
        load.name = counted[i].name.isEmpty() ? QStringLiteral("?") : counted[i].name;
        load.memory = memory[size_t(i)];
        load.cpu = cpu[size_t(i)];
        load.main = main[size_t(i)];
        // An app whose processes were not found still counts as one part.
        load.parts = parts[size_t(i)] > 0 ? parts[size_t(i)] : 1;
        loads << load;
    }
    // Stable, so apps with equal memory keep the order of the list.
    std::stable_sort(loads.begin(), loads.end(), [](const AppLoad& a, const AppLoad& b) { return a.memory > b.memory; });
    return loads;
}

void SystemWatch::check()
{
    const double used = m_fs.memoryUsed();
    const int level = m_fs.pressureLevel();
    // Calls takeSnapshot() directly because this already runs on the work queue.
    strainCheck(used, level, takeSnapshot(std::nullopt));
}

void SystemWatch::strainCheck(double used, int level, const QList<AppLoad>& loads)
{
    std::optional<AppLoad> hot;
    // The loads come sorted by memory, so this picks the largest app above the CPU limit, not the
    // busiest one.
    for (const AppLoad& load : loads) {
        if (load.cpu > kHotCpu) {
            hot = load;
            break;
        }
    }
    const bool strained = level > ProcFs::kPressureNormal || used > kFullMemory || hot;
    if (!strained) {
        m_strainedChecks = 0;
        return;
    }
    // A single strained check may be a short peak; a calm one in between starts the count again.
    if (++m_strainedChecks < 2)
        return;
    const double now = m_wall();
    // The count is kept during the quiet period, so strain that lasts through it alerts at the
    // first check afterwards. The very low initial m_lastAlert lets the first alert pass.
    if (now - m_lastAlert <= kQuietPeriod)
        return;
    m_lastAlert = now;
    m_strainedChecks = 0;
    // Without a hot app the blame goes to the first one, the largest in memory.
    std::optional<AppLoad> heaviest = hot;
    if (!heaviest && !loads.isEmpty())
        heaviest = loads.first();
    onMain(this, [this, used, heaviest] {
        if (onStrain)
            onStrain(used, heaviest);
    });
}

SystemWatch::Relief SystemWatch::relief(double used, const std::optional<AppLoad>& heaviest)
{
    Relief r;
    // Both limits are exclusive, and CPU is named before memory: an app with 400 MB and 120% is
    // described by its CPU. Below both limits the general tip is used, with the default 8 seconds
    // and no offer to quit.
    if (heaviest && (heaviest->memory > kHeavyMemory || heaviest->cpu > kHeavyCpu)) {
        QString load;
        if (heaviest->cpu > kHeavyCpu) {
            const QString c = QString::number(qint64(heaviest->cpu));
            load = L("işlemcinin %\\(c)'ini", "\\(c)% CPU", {c});
        } else {
            load = size(heaviest->memory) + L(" hafıza", " of memory");
        }
        r.offersQuit = true;
        r.seconds = 14;
        r.app = heaviest;
        r.text = L("Bilgisayarın kasıyor! En çok \\(name) yoruyor (\\(load)). Kapatayım mı? Tıkla.",
                   "Your computer is lagging! \\(name) is the heaviest (\\(load)). Want me to close it? Click.",
                   {heaviest->name, load});
        return r;
    }
    const QString p = QString::number(qint64(used * 100));
    r.text = L("Bilgisayarın biraz zorlanıyor (hafıza %\\(p)). Kullanmadığın sekmeleri kapatmak iyi gelir.",
               "Your computer is struggling a bit (memory \\(p)%). Closing unused tabs would help.", {p});
    return r;
}

QString SystemWatch::report()
{
    const double used = m_fs.memoryUsed();
    const quint64 total = m_fs.memoryTotal();
    const int level = m_fs.pressureLevel();
    const QList<AppLoad> loads = snapshot();
    // Levels 2 and 3 read as a warning, 4 and above as critical.
    const QString word = level < 2 ? QStringLiteral("normal") : level < 4 ? QStringLiteral("uyarı") : QStringLiteral("kritik");
    QString text = "Hafıza: %" + QString::number(qint64(used * 100)) + " dolu ("
                   + QString::asprintf("%.0f", double(total) / 1073741824.0) + " GB toplam), Linux hafıza baskısı: "
                   + word + ".\n";
    text += "En çok hafıza kullanan uygulamalar:\n";
    QStringList lines;
    for (int i = 0; i < loads.size() && i < 6; ++i) {
        lines << "- " + loads[i].name + ": " + size(loads[i].memory) + " hafıza, işlemci %"
                     + QString::number(qint64(loads[i].cpu));
    }
    return text + lines.join('\n');
}

double SystemWatch::memoryUsed()
{
    return ProcFs().memoryUsed();
}

int SystemWatch::pressureLevel()
{
    return ProcFs().pressureLevel();
}

QString SystemWatch::size(quint64 bytes)
{
    // Capped first, since a count beyond the signed range would turn negative in the conversion.
    return bytesText(qint64(std::min<quint64>(bytes, quint64(INT64_MAX))), true);
}
