/*
 * Turns raw machine readings into the texts, colours and proportions that a page displays. The
 * functions keep no state, and apart from the core count, which is asked of the system, they work
 * from their arguments and the language and palette helpers. The composite ones build on the small
 * ones: the strip picks its battery symbol, and an app's line its CPU share, through functions
 * that can also be called alone.
 */
#include "system/MachineFigures.h"

#include "base/Formats.h"
#include "base/Lang.h"
#include "base/Plural.h"
#include "base/Palette.h"
#include "system/DiskScanner.h"
#include "system/SystemMonitor.h"

#include <algorithm>

#include <unistd.h>

namespace MachineFigures {

Chip statusChip(int pressure)
{
    // The levels are tested from the top down, so 4 never falls into the branch for 2. Anything
    // below 2, including 0, counts as relaxed.
    if (pressure >= 4)
        return {L("Kritik", "Critical"), Palette::tongue()};
    if (pressure >= 2)
        return {L("Hafıza dolu", "Memory is tight"), SystemColor::yellow()};
    return {L("Rahat", "Relaxed"), SystemColor::green()};
}

QColor levelColour(double value)
{
    if (value < 0.7)
        return SystemColor::green();
    if (value < 0.88)
        return SystemColor::yellow();
    return Palette::tongue();
}

double arcFraction(double value)
{
    // The lower bound keeps a sliver of arc visible at zero.
    return std::max(0.01, std::min(value, 1.0));
}

QString percentText(double value)
{
    return pct(percentInt(value));
}

QString memoryDetail(double used, quint64 physical)
{
    // The first argument is a fraction, not bytes: 0.325 of 16 GB gives "5.2 / 16 GB", with 1 GB
    // taken as 2^30 bytes.
    const double total = double(physical) / 1073741824.0;
    return num(total * used, 1) + " / " + num(total, 0) + " GB";
}

QString cpuDetail(int cores)
{
    const QString n = QString::number(cores);
    return Plural::pick(cores, L("\\(n) çekirdek", "\\(n) core", {n}), L("\\(n) çekirdek", "\\(n) cores", {n}));
}

int activeCores()
{
    // sysconf returns -1 on failure, which the lower bound turns into 1.
    return int(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

QString batterySymbol(int battery, bool charging)
{
    // Charging wins over the level, so a battery at 5 % on the charger shows the bolt.
    if (charging)
        return QStringLiteral("battery.100.bolt");
    return battery < 20 ? QStringLiteral("battery.25") : QStringLiteral("battery.75");
}

QList<StripChip> liveStrip(qint64 diskFree, double down, double up, std::optional<int> battery, bool charging)
{
    QList<StripChip> chips = {
        {QStringLiteral("internaldrive"), L("Boş", "Free"), DiskScanner::size(diskFree)},
        {QStringLiteral("arrow.down"), L("İndirme", "Down"), SystemMonitor::speed(down)},
        {QStringLiteral("arrow.up"), L("Yükleme", "Up"), SystemMonitor::speed(up)},
    };
    // Without a battery reading the chip is left out rather than shown empty.
    if (battery)
        chips << StripChip{batterySymbol(*battery, charging), L("Pil", "Battery"), pct(*battery)};
    return chips;
}

int appCpuPercent(double cpu, int cores)
{
    // The load counts one full core as 100: 250 on 8 cores is 31.25, cut to 31. Core counts below
    // 2 divide by 1, so zero does no harm.
    const int c = cores < 2 ? 1 : cores;
    return int(std::min(cpu / c, 100.0));
}

QString figures(const AppLoad& app, int cores)
{
    QString text = SystemWatch::size(app.memory);
    if (app.parts >= 2)
        text += " · " + QString::number(app.parts) + L(" süreç", " processes");
    return text + "  ·  " + L("işlemci", "CPU") + ' ' + pct(appCpuPercent(app.cpu, cores));
}

quint64 top(const QList<AppLoad>& apps)
{
    // The list must already be sorted by memory, since only its first entry is looked at.
    return apps.isEmpty() ? 1 : apps.first().memory;
}

double barFraction(quint64 memory, quint64 top)
{
    // The first app's memory can itself be 0, so the division is guarded here as well.
    return top == 0 ? 0.0 : double(memory) / double(top);
}

QString appsTitle(int count)
{
    return L("AÇIK UYGULAMALAR · ", "OPEN APPS · ") + QString::number(count);
}

} // namespace MachineFigures
