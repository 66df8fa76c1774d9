/*
 * Runs disk scans on a serial queue and publishes their state to the main thread. A scan copies
 * its layout and callbacks into a queued job; status, live figures and the final report come back
 * through guarded main-thread calls that set the members and emit changed. The atomic cancel flag
 * is the one member the job reads directly. The static functions use none of this state and pass
 * straight to the volume, duplicate and folder-walk helpers.
 */
#include "system/DiskScanner.h"

#include "base/Lang.h"
#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "system/VolumeInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

// An empty function selects the current user's layout. The volume figures are read at once, so
// total and free are filled before the first scan.
DiskScanner::DiskScanner(std::function<Layout()> layout, QObject* parent)
    : QObject(parent)
    , m_layout(layout ? std::move(layout) : [] { return DiskScan::userLayout(); })
{
    refreshVolume();
}

DiskScanner::~DiskScanner()
{
    // A scan still running ends at its next cancel test; the queue waits for it.
    m_cancelled = true;
}

void DiskScanner::refreshVolume()
{
    const auto [total, free] = VolumeInfo::volume(Paths::home());
    m_total = total;
    m_free = free;
    emit changed();
}

void DiskScanner::scan(std::function<void(const DiskReport&)> done)
{
    // A plain bool is enough as a guard because it is set and cleared on the main thread only. A
    // refused call drops its done callback.
    if (m_scanning)
        return;
    m_scanning = true;
    // Cleared for each scan, so a cancel made while nothing was running does not stop the next
    // one.
    m_cancelled = false;
    m_status = L("Taranıyor...", "Scanning...");
    m_liveFiles = 0;
    m_liveBytes = 0;
    m_liveFraction = 0;
    emit changed();

    // What the scan reports lands on the main thread, unless the scanner is gone.
    const std::function<void(QString)> showStatus = guarded(this, [this](const QString& text) {
        m_status = text;
        emit changed();
    });
    const std::function<void(int, qint64, double)> showLive = guarded(this, [this](int files, qint64 bytes, double fraction) {
        m_liveFiles = files;
        m_liveBytes = bytes;
        m_liveFraction = fraction;
        emit changed();
    });
    // Everything is published and m_scanning is false before done is called, so done may start
    // another scan. The cancelled state is read here, so a cancel that comes after the walk but
    // before this call still counts.
    const std::function<void(DiskReport)> finish = guarded(this, [this, done = std::move(done)](const DiskReport& report) {
        m_report = report;
        m_wasCancelled = m_cancelled.load();
        m_total = report.total;
        m_free = report.free;
        m_scanning = false;
        m_status.clear();
        emit changed();
        if (done)
            done(report);
    });
    // Called on the caller's thread; the job gets its own copy, so later changes to the folders do
    // not affect a running scan.
    const Layout layout = m_layout();
    // Capturing this is needed for the cancel flag and relies on the queue waiting for its job
    // before the scanner's other members go.
    m_queue.async([this, layout, showStatus, showLive, finish] {
        const auto progress = [showStatus](const QString& text) { onMain([showStatus, text] { showStatus(text); }); };
        const auto live = [showLive](int files, qint64 bytes, double fraction) {
            onMain([showLive, files, bytes, fraction] { showLive(files, bytes, fraction); });
        };
        const DiskReport report = DiskScan::run(layout, [this] { return m_cancelled.load(); }, progress, live);
        onMain([finish, report] { finish(report); });
    });
}

// Only raises the flag. scanning() stays true until the job notices and its partial report has
// been published.
void DiskScanner::cancel()
{
    m_cancelled = true;
}

std::pair<qint64, qint64> DiskScanner::volume(const QString& path)
{
    return VolumeInfo::volume(path);
}

QString DiskScanner::size(qint64 bytes)
{
    return VolumeInfo::size(bytes);
}

QString DiskScanner::summary(const DiskReport& report)
{
    QStringList lines;
    lines << L("Disk: \\(used) dolu, \\(free) boş (toplam \\(total)).",
               "Disk: \\(used) used, \\(free) free (of \\(total)).",
               {size(report.used()), size(report.free), size(report.total)});
    for (const DiskFinding& f : report.findings) {
        if (f.needsAccess)
            lines << "- " + f.title + ": " + L("izin gerekli", "needs permission");
        else
            lines << "- " + f.title + ": " + size(f.bytes) + " — " + f.detail;
    }
    if (!report.largest.isEmpty()) {
        lines << L("En büyük dosyalar:", "Largest files:");
        // Shows six of the up to twelve files kept in the report. QFileInfo merely splits the path
        // here, so a file deleted since the scan is still listed.
        for (int i = 0; i < report.largest.size() && i < 6; ++i) {
            const QFileInfo info(report.largest[i].first);
            lines << "- " + info.fileName() + " (" + size(report.largest[i].second) + ") — " + info.path();
        }
    }
    lines << L("Not: Nomlet bu taramada hiçbir dosyaya dokunmadı, yalnızca baktı.",
               "Note: Nomlet didn't touch any file in this scan; it only looked.");
    return lines.join('\n');
}

std::vector<DiskScanner::DuplicateGroup> DiskScanner::duplicateGroups(const QStringList& paths,
                                                                      const std::function<bool()>& isCancelled)
{
    return DuplicateFinder::groups(paths, isCancelled);
}

std::optional<QString> DiskScanner::fullHash(const QString& path)
{
    return DuplicateFinder::fullHash(path);
}

// No inode set or unreadable list is passed, so each call stands alone and remembers nothing from
// earlier ones.
std::optional<qint64> DiskScanner::folderSize(const QString& folder, const std::function<bool()>& isCancelled,
                                              const FolderWalk::Visit& visit)
{
    return FolderWalk::run(QFile::encodeName(folder), isCancelled, visit);
}

// Walks on the calling thread and returns when done, bypassing the queue, m_cancelled and the
// published state.
DiskReport DiskScanner::run(const QString& home, const std::function<bool()>& isCancelled,
                            const std::function<void(const QString&)>& progress, const DiskScan::Live& live,
                            qint64 bigMin, qint64 videoMin)
{
    return DiskScan::run(DiskScan::layoutFor(home), isCancelled, progress, live, bigMin, videoMin);
}
