#pragma once

#include "system/AppLoad.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// What the machine page shows of its figures, decided without painting.
namespace MachineFigures {

// The memory-pressure chip in the page's header.
struct Chip {
    QString text;
    QColor colour;
};
Chip statusChip(int pressure);

// A ring's colour: green below 0.7, yellow below 0.88, the accent from there.
QColor levelColour(double value);
// The share of the circle its arc covers: at least 1 %, at most all.
double arcFraction(double value);
// The percent in its middle.
QString percentText(double value);
// "5.2 / 16 GB": the memory in use of the machine's physical memory.
QString memoryDetail(double used, quint64 physical);
// "8 cores".
QString cpuDetail(int cores);
// Processor cores online; at least 1.
int activeCores();

// One chip of the live strip.
struct StripChip {
    QString symbol; // "internaldrive", "arrow.down", "arrow.up", "battery.…"
    QString title;
    QString value;
};
// Free disk, down, up, and the battery when there is one.
QList<StripChip> liveStrip(qint64 diskFree, double down, double up, std::optional<int> battery, bool charging);
QString batterySymbol(int battery, bool charging);

// An app's CPU share of the whole machine, in whole percent, at most 100.
int appCpuPercent(double cpu, int cores);
// "1.2 GB · 3 processes  ·  CPU 12%".
QString figures(const AppLoad& app, int cores);
// The memory of the first (largest) app, the scale of every row's bar; 1
// while there is none.
quint64 top(const QList<AppLoad>& apps);
double barFraction(quint64 memory, quint64 top);

// "OPEN APPS · 7".
QString appsTitle(int count);

} // namespace MachineFigures
