/*
 * Decides the figures, texts and colours of the disk section from values passed in, and keeps no
 * state of its own. Callers first pick a state, then ask for the pieces that state shows: ring and
 * trend from the free space samples, bar segments and footer from the report.
 */
#include "system/DiskFigures.h"

#include "base/Lang.h"
#include "base/Plural.h"
#include "base/Palette.h"
#include "system/DiskScanner.h"


#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace DiskFigures {

namespace {

constexpr qint64 kSteadyBytes = 49999999; // a change of at most this is no change
// Matches the number of colours in segmentColour; a higher limit would repeat the last colour.
constexpr int kMostSegments = 6;

} // namespace

// The order of the checks matters. A running scan hides an earlier report, and a stopped scan that
// did find something still shows its findings; being cancelled only counts when the list is empty.
State state(bool scanning, const std::optional<DiskReport>& report, bool wasCancelled)
{
    if (scanning)
        return State::scanning;
    if (!report)
        return State::neverScanned;
    if (!report->findings.isEmpty())
        return State::findings;
    return wasCancelled ? State::stoppedEmpty : State::nothingFound;
}

QString scanTitle(bool hasReport)
{
    return hasReport ? L("Yeniden tara", "Scan again") : L("Bilgisayarımı tara", "Scan my computer");
}

QString stopTitle()
{
    return L("Durdur", "Stop");
}

Volume volume(qint64 monitorTotal, qint64 monitorFree, qint64 scannerTotal, qint64 scannerFree)
{
    Volume v;
    v.total = monitorTotal > 0 ? monitorTotal : scannerTotal;
    // Chosen by the monitor's total, not by its free figure: a full disk has 0 free and is still a
    // real sample. Both figures thus come from the same source and the fraction is not mixed.
    v.free = monitorTotal > 0 ? monitorFree : scannerFree;
    v.usedFraction = v.total > 0 ? double(v.total - v.free) / double(v.total) : 0.0;
    return v;
}

QString ringDetail(const Volume& volume)
{
    return DiskScanner::size(volume.free) + L(" boş · ", " free · ") + DiskScanner::size(volume.total);
}

Change change(qint64 freeAtOpen, qint64 free)
{
    Change c;
    // Zero at opening stands for no sample yet, which would otherwise show the whole free space as
    // freed.
    c.bytes = freeAtOpen == 0 ? 0 : free - freeAtOpen;
    // A gain of 50,000,000 bytes is reported, one of 49,999,999 is steady. The steady case keeps
    // its small byte count, so falling() can be true even while the tone is steady.
    if (std::llabs(c.bytes) > kSteadyBytes && c.bytes > 0) {
        c.tone = Change::Tone::freed;
        c.text = "+" + DiskScanner::size(c.bytes) + L(" boşaldı", " freed");
    } else if (std::llabs(c.bytes) > kSteadyBytes) {
        c.tone = Change::Tone::used;
        // The minus sign is written by hand, so the size is passed as a positive number.
        c.text = QStringLiteral("\u2212") + DiskScanner::size(-c.bytes) + L(" doldu", " used");
    } else {
        c.text = L("Boş yer sabit", "Free space steady");
    }
    return c;
}

QString trendTip()
{
    return L("Bu panel açıldığından beri boş yerdeki değişim", "Change in free space since this panel opened");
}

// Maps the lowest value just above 0 and the highest just below 1. A history of 100 and 101 has
// its base at 99.95 and a range of 1.1, giving about 0.045 and 0.955; a flat one at 100 has a
// range of 0.1 and gives 0.5.
QList<double> trend(const QList<double>& history)
{
    if (history.isEmpty())
        return {};
    const auto [low, high] = std::minmax_element(history.begin(), history.end());
    const double lo = *low - 0.05;
    // The two margins already add up to 0.1; the floor holds the divisor there should rounding
    // bring it slightly lower.
    const double range = std::max(*high + 0.05 - lo, 0.1);
    QList<double> out;
    out.reserve(history.size());
    for (double v : history)
        out << (v - lo) / range;
    return out;
}

QColor segmentColour(int position)
{
    switch (position) {
    case 0: return Palette::tongue();
    case 1: return Palette::lavender();
    case 2: return SystemColor::orange();
    case 3: return SystemColor::green();
    case 4: return SystemColor::yellow();
    default: return SystemColor::cyan();
    }
}

QList<Segment> segments(const DiskReport& report)
{
    QList<Segment> out;
    // The limit counts segments kept, not findings looked at, so skipped findings do not use up
    // places.
    for (int i = 0; i < report.findings.size() && out.size() < kMostSegments; ++i) {
        const DiskFinding& f = report.findings[i];
        if (f.needsAccess || f.bytes <= 0 || f.kind == DiskFinding::Kind::duplicates)
            continue;
        // The index refers to the report, while the colour follows the position in the bar. If
        // finding 0 is skipped, finding 1 becomes the first segment and takes the first colour.
        out << Segment{i, f.bytes, f.title, segmentColour(int(out.size()))};
    }
    return out;
}

double barScale(const DiskReport& report)
{
    // Used as a divisor by segmentWidth, so it must not be zero when the report has no used bytes.
    return report.used() < 1 ? 1.0 : double(report.used());
}

double segmentWidth(qint64 bytes, double scale, double width)
{
    // With a scale of 100, 25 bytes on a bar 400 wide take 100. Because tiny shares are raised to
    // 2, the widths can add up to slightly more than their true share of the bar.
    return std::max(2.0, double(bytes) / scale * width);
}

double progressWidth(double width, double fraction)
{
    return std::max(6.0, width * fraction);
}

QString liveCount(int files, qint64 bytes, const QLocale& locale)
{
    return locale.toString(files) + L(" dosya · ", " files · ") + DiskScanner::size(bytes);
}

QString introduction()
{
    return L("Nomlet neyin yer kapladığını bulur. Tarama yalnızca bakar; hiçbir dosyayı taşımaz ya da silmez.",
             "Nomlet finds what takes up space. Scanning only looks; it never moves or deletes a file.");
}

QString emptyText(bool wasCancelled)
{
    if (wasCancelled)
        return L("Taramayı durdurdun; sonuç çıkacak kadar bakamadım.", "You stopped the scan before I could find anything.");
    return L("Yer kaplayan büyük bir şey bulamadım. Bilgisayarın temiz görünüyor.", "Nothing big found. Your computer looks tidy.");
}

int roundedSeconds(double seconds)
{
    // std::round takes 2.5 to 3, and anything under half a second shows as 0.
    return int(std::round(seconds));
}

QString footer(const DiskReport& report, bool wasCancelled)
{
    // The count is turned into text once for the placeholders, while the number itself selects
    // singular or plural.
    const QString n = QString::number(report.scannedFiles);
    if (wasCancelled) {
        // Both forms carry the same Turkish text, since a Turkish noun stays singular after a
        // number; only the English differs. The time is left out for a stopped scan.
        return Plural::pick(report.scannedFiles,
                            L("Yarıda durduruldu: \\(n) dosyaya baktım, liste eksik olabilir. Hiçbir dosyaya dokunmadım.",
                              "Stopped early: looked at \\(n) file, so the list may be incomplete. I didn't touch it.", {n}),
                            L("Yarıda durduruldu: \\(n) dosyaya baktım, liste eksik olabilir. Hiçbir dosyaya dokunmadım.",
                              "Stopped early: looked at \\(n) files, so the list may be incomplete. I didn't touch any "
                              "of them.",
                              {n}));
    }
    const QString s = QString::number(roundedSeconds(report.seconds));
    return Plural::pick(report.scannedFiles,
                        L("\\(n) dosyaya \\(s) saniyede baktım. Hiçbir dosyaya dokunmadım.",
                          "Looked at \\(n) file in \\(s) s. I didn't touch it.", {n, s}),
                        L("\\(n) dosyaya \\(s) saniyede baktım. Hiçbir dosyaya dokunmadım.",
                          "Looked at \\(n) files in \\(s) s. I didn't touch any of them.", {n, s}));
}

QString allowTitle()
{
    return L("İzin", "Allow");
}

QString allowTip()
{
    return L("Bu klasörü okuma iznini nasıl vereceğini gösterir", "Shows how to allow reading this folder");
}

QString permissionHint()
{
    return L("Linux'ta Tam Disk Erişimi yok: bu klasöre bakabilmem için dosya yöneticisinde klasörün Özellikler › "
             "İzinler bölümünden kendine okuma izni ver ya da klasörün sahibine sor.",
             "Linux has no Full Disk Access: for me to look in this folder, give yourself read permission under the "
             "folder's Properties › Permissions in your file manager, or ask its owner.");
}

QString showTip()
{
    return L("Dosya yöneticisinde göster", "Show in file manager");
}

} // namespace DiskFigures
