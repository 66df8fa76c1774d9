#pragma once

#include "system/DiskReport.h"

#include <QColor>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// What the disk section of the machine page shows, decided without
// painting, from the scanner's published state and the monitor's samples.
namespace DiskFigures {

enum class State {
    neverScanned, // no scan yet: the introduction and "Scan my computer"
    scanning,     // the spinner, "Stop" and the progress
    findings,     // the bar, the rows and the footer
    nothingFound, // "Nothing big found" and the footer
    stoppedEmpty, // stopped before finding anything, and the stopped footer
};
State state(bool scanning, const std::optional<DiskReport>& report, bool wasCancelled);
// The scan button: "Scan my computer" before the first report, "Scan again" after.
QString scanTitle(bool hasReport);
QString stopTitle();

// The disk ring: the monitor's figures once it has sampled, else the scanner's.
struct Volume {
    qint64 total = 0;
    qint64 free = 0;
    double usedFraction = 0;
};
Volume volume(qint64 monitorTotal, qint64 monitorFree, qint64 scannerTotal, qint64 scannerFree);
// "120 GB free · 500 GB".
QString ringDetail(const Volume& volume);

// How free space moved since the page opened (positive: freed).
struct Change {
    enum class Tone { freed, used, steady };
    qint64 bytes = 0;
    Tone tone = Tone::steady;
    QString text;
    // The trend line is drawn in the accent while space is being used.
    bool falling() const { return bytes < 0; }
};
Change change(qint64 freeAtOpen, qint64 free);
QString trendTip();
// The free-space history (gigabytes) scaled to fill the sparkline with
// 50 MB of margin; a history that never changed lies at half height.
QList<double> trend(const QList<double>& history);

// The usage bar: the sized findings other than duplicates (whose bytes
// overlap the others), in report order, the first six.
struct Segment {
    int finding = 0; // index in the report's findings
    qint64 bytes = 0;
    QString title;
    QColor colour;
};
QList<Segment> segments(const DiskReport& report);
QColor segmentColour(int position);
// The bar's scale: the report's used bytes, at least 1.
double barScale(const DiskReport& report);
// A segment's width on a bar `width` wide: its share, at least 2.
double segmentWidth(qint64 bytes, double scale, double width);

// The running scan's bar: at least 6 wide, even at 0.
double progressWidth(double width, double fraction);
// "12,345 files · 1.2 GB", grouped as the system's own locale groups.
QString liveCount(int files, qint64 bytes, const QLocale& locale = QLocale::system());

QString introduction();
// The text of a report without findings.
QString emptyText(bool wasCancelled);
// Seconds rounded to the nearest whole, halves away from zero.
int roundedSeconds(double seconds);
QString footer(const DiskReport& report, bool wasCancelled);

// The row's buttons: "Allow" for a place it could not read (on Linux it
// shows how to give read access), the magnifier to show the files.
QString allowTitle();
QString allowTip();
QString permissionHint();
QString showTip();

} // namespace DiskFigures
