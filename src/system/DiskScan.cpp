/*
 * Walks the user folders of a layout, then searches the big files found there for duplicates, then
 * walks the caches and the Trash, and turns the results into one sorted report. Two callbacks do
 * the collecting: one only counts files and bytes, the other also sorts user files into big files,
 * videos and old installers. The lists, the inode set and the progress counters live in a single
 * run call, so concurrent runs share only constant tables. A cancel skips the remaining work but
 * still yields a report of what was seen.
 */
#include "system/DiskScan.h"

#include "base/Lang.h"
#include "base/Plural.h"
#include "platform/Paths.h"
#include "system/DuplicateFinder.h"
#include "system/FolderWalk.h"
#include "system/VolumeInfo.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

using Sized = std::pair<QByteArray, qint64>;

// Matched against the lowercased path, so entries must be lower case. The closing slash limits a
// match to files inside such a folder: "/x/foo.app/bin" matches, while a plain file "/x/foo.app"
// does not.
const char* const kPackageMarkers[] = {".photoslibrary/", ".musiclibrary/", ".imovielibrary/", ".fcpbundle/",
                                       ".tvlibrary/",     ".app/",          ".photolibrary/"};

using Paths::lastComponent;

// An unset, empty or relative value gives the fallback, so a setting like "cache" never resolves
// against the working directory.
QString xdgDir(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

QList<DiskScan::Place> placesAt(const QString& cache, const QString& trash)
{
    // Device backups and the developer tools' build folders have no place on
    // this system; the caches and the Trash do.
    return {
        {DiskFinding::Kind::caches, cache, QStringLiteral("Önbellekler"), QStringLiteral("Caches"),
         QStringLiteral("Uygulamaların gerektiğinde yeniden oluşturduğu geçici dosyalar."),
         QStringLiteral("Temporary files apps rebuild when needed.")},
        {DiskFinding::Kind::trash, trash, QStringLiteral("Çöp Sepeti"), QStringLiteral("Trash"),
         QStringLiteral("Çöp'teki dosyalar sen boşaltana kadar yer kaplar."),
         QStringLiteral("Files in the Trash take space until you empty it.")},
    };
}

// Gives the lowercased text after the last dot of the file name. "/a/b.tar.gz" gives "gz";
// "/a/.bashrc" has its slash at 2 and its dot at 3, so it gives nothing, as does "/a.d/file",
// whose dot belongs to the folder.
QByteArray extensionOf(const QByteArray& path)
{
    const int slash = path.lastIndexOf('/');
    const int dot = path.lastIndexOf('.');
    if (dot <= slash + 1) // no dot in the name, or a name that only starts with one
        return {};
    return path.mid(dot + 1).toLower();
}

// Files of equal size keep the order in which the walk met them.
void sortLargestFirst(std::vector<Sized>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const Sized& a, const Sized& b) { return a.second > b.second; });
}

qint64 sum(const std::vector<Sized>& list)
{
    qint64 total = 0;
    for (const Sized& s : list)
        total += s.second;
    return total;
}

// Takes paths from the front, so the list has to be sorted first if the largest are wanted. A
// shorter list is returned whole.
QStringList firstPaths(const std::vector<Sized>& list, int count)
{
    QStringList paths;
    for (size_t i = 0; i < list.size() && int(i) < count; ++i)
        paths << QFile::decodeName(list[i].first);
    return paths;
}

} // namespace

DiskScan::Layout DiskScan::userLayout()
{
    Layout layout;
    layout.home = Paths::home();
    const QStringList candidates = {Paths::desktop(), Paths::documents(), Paths::downloads(),
                                    Paths::movies(),  Paths::music(),     Paths::pictures()};
    for (const QString& raw : candidates) {
        const QString folder = QDir::cleanPath(raw);
        // A user folder set to the home folder itself is switched off; one
        // shared by two names is walked once.
        if (folder == layout.home || layout.folders.contains(folder))
            continue;
        layout.folders << folder;
    }
    // The downloads field is set only if that folder survived the filter above. Left empty, it
    // turns off both the Downloads finding and the installer check in run.
    const QString downloads = QDir::cleanPath(Paths::downloads());
    if (layout.folders.contains(downloads))
        layout.downloads = downloads;
    layout.places = placesAt(xdgDir("XDG_CACHE_HOME", layout.home + "/.cache"),
                             xdgDir("XDG_DATA_HOME", layout.home + "/.local/share") + "/Trash");
    return layout;
}

DiskScan::Layout DiskScan::layoutFor(const QString& home)
{
    // Cleaning drops a trailing slash, so "/home/a/" is still recognised as the user's home
    // "/home/a".
    const QString clean = QDir::cleanPath(home);
    if (clean == Paths::home())
        return userLayout();
    Layout layout;
    layout.home = clean;
    for (const char* name : {"Desktop", "Documents", "Downloads", "Videos", "Music", "Pictures"})
        layout.folders << clean + '/' + QLatin1String(name);
    // Must spell the same path as the entry in folders, because run finds the Downloads folder by
    // comparing the strings.
    layout.downloads = clean + "/Downloads";
    layout.places = placesAt(clean + "/.cache", clean + "/.local/share/Trash");
    return layout;
}

DiskReport DiskScan::run(const Layout& layout, const std::function<bool()>& isCancelledArg,
                         const std::function<void(const QString&)>& progressArg, const Live& live, qint64 bigMin,
                         qint64 videoMin)
{
    // No fixed time is given, so installer ages are measured from the system clock.
    return run(layout, isCancelledArg, progressArg, live, bigMin, videoMin, std::nullopt);
}

DiskReport DiskScan::run(const Layout& layout, const std::function<bool()>& isCancelledArg,
                         const std::function<void(const QString&)>& progressArg, const Live& live, qint64 bigMin,
                         qint64 videoMin, std::optional<double> now)
{
    QElapsedTimer clock;
    clock.start();
    // Both callbacks may be empty: the scan then cannot be cancelled, or reports no progress text.
    const auto isCancelled = [&isCancelledArg] { return isCancelledArg && isCancelledArg(); };
    const auto progress = [&progressArg](const QString& text) {
        if (progressArg)
            progressArg(text);
    };

    DiskReport report;
    const auto [total, free] = VolumeInfo::volume(layout.home);
    report.total = total;
    report.free = free;

    // Seconds since 1970, the unit that file dates are compared in below. It is taken once, so
    // every file is judged against the same moment.
    const double reference = now ? *now : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    static const std::set<QByteArray> videoExtensions = {"mov", "mp4", "m4v", "mkv", "avi",
                                                         "webm", "mts", "wmv", "flv"};
    // The Linux packages and app images, and the disk images of other systems.
    static const std::set<QByteArray> installerExtensions = {"dmg",  "pkg", "iso",      "xip",        "zip",
                                                             "deb",  "rpm", "appimage", "flatpakref", "snap"};
    // Never zero, since steps() adds one for the duplicate search even to an empty layout; the
    // division in fraction relies on that.
    const double totalSteps = double(layout.steps());

    qint64 bytes = 0;
    double steps = 0;
    std::vector<Sized> bigFiles, bigVideos, oldInstallers;
    qint64 downloadsSize = 0;
    // One set is handed to every walk, so what it holds carries over from the user folders to the
    // places.
    FolderWalk::Inodes inodes;
    QStringList unreadable;

    const auto fraction = [&] { return std::min(steps / totalSteps, 1.0); };
    // Runs for every visited file, so the live callback is limited to one call per 1500 files. The
    // fraction moves only when a step finishes; between steps just the file and byte counts grow.
    const auto count = [&](const WalkEntry& e) {
        ++report.scannedFiles;
        bytes += e.allocated;
        if (live && report.scannedFiles % kLiveInterval == 0)
            live(report.scannedFiles, bytes, fraction());
    };
    const auto finishStep = [&] {
        steps += 1;
        if (live)
            live(report.scannedFiles, bytes, fraction());
    };

    bool inDownloads = false;
    // Counting comes first, so files inside packages add to the totals although they are never
    // listed as findings. The lists can overlap: with the default limits a 400 MB .mp4 becomes
    // both a big file and a big video.
    const auto categorise = [&](const WalkEntry& e) {
        count(e);
        const QByteArray lower = e.path.toLower();
        for (const char* marker : kPackageMarkers) {
            if (lower.contains(marker))
                return;
        }
        const QByteArray extension = extensionOf(lower);
        if (e.allocated >= bigMin)
            bigFiles.emplace_back(e.path, e.allocated);
        if (e.allocated >= videoMin && videoExtensions.count(extension))
            bigVideos.emplace_back(e.path, e.allocated);
        // Installers have no minimum size; folder, extension and age decide.
        if (inDownloads && installerExtensions.count(extension)) {
            // When the file came to its folder; the contents date otherwise.
            const double date = e.changed > 0 ? e.changed : e.modified > 0 ? e.modified : reference;
            // 2592000 seconds are 30 days, and a file of exactly that age is not yet old. With
            // neither date known, date equals reference, the age is 0 and the file is left out.
            if (reference - date > double(kInstallerAge))
                oldInstallers.emplace_back(e.path, e.allocated);
        }
    };

    // After a cancel the remaining folders are passed over without finishing their steps, and the
    // code below still runs.
    for (const QString& folder : layout.folders) {
        if (isCancelled())
            continue;
        const QString name = lastComponent(folder);
        progress(L("Bakıyorum: ", "Looking at: ") + name);
        // The flag is how categorise learns which folder is being walked; it is raised for this
        // one walk and lowered right after.
        inDownloads = !layout.downloads.isEmpty() && folder == layout.downloads;
        const auto walked = FolderWalk::run(QFile::encodeName(folder), isCancelled, categorise, &inodes, &unreadable);
        inDownloads = false;
        // An unreadable folder still finishes its step and leaves a finding with 0 bytes, which
        // the last sort places behind those with a size.
        if (!walked) {
            DiskFinding finding;
            finding.kind = DiskFinding::Kind::downloads;
            finding.title = name;
            finding.detail = L("Bu klasöre bakma izni yok.", "No permission to look in this folder.");
            finding.urls = {folder};
            finding.needsAccess = true;
            report.findings << finding;
        } else if (!layout.downloads.isEmpty() && folder == layout.downloads) {
            // This is the whole folder, including any installers, videos or duplicates reported
            // separately, so the bytes of the findings must not be added up as reclaimable space.
            downloadsSize = *walked;
        }
        finishStep();
    }

    // Findings of the user folders, also after a cancel, from what was seen.
    QList<DiskFinding> sized;
    if (downloadsSize > 0) {
        DiskFinding f;
        f.kind = DiskFinding::Kind::downloads;
        f.title = L("İndirilenler", "Downloads");
        f.detail = L("İndirdiğin her şey burada birikir.", "Everything you download piles up here.");
        f.bytes = downloadsSize;
        f.urls = {layout.downloads};
        sized << f;
    }
    if (!oldInstallers.empty()) {
        DiskFinding f;
        f.kind = DiskFinding::Kind::installers;
        // Bytes and count cover all old installers, while only the five largest paths are
        // attached; the sort therefore has to precede firstPaths.
        f.bytes = sum(oldInstallers);
        sortLargestFirst(oldInstallers);
        f.urls = firstPaths(oldInstallers, 5);
        f.title = L("Eski kurulum dosyaları", "Old installers");
        const QString n = QString::number(oldInstallers.size());
        // The 30 days are written out in the text, so a change to kInstallerAge has to be repeated
        // here.
        f.detail = Plural::pick(oldInstallers.size(),
                                L("\\(n) dosya (.deb, .rpm, .AppImage, .zip), 30 günden eski. "
                                  "Uygulama kurulduysa genelde gerekmez.",
                                  "\\(n) file (.deb, .rpm, .AppImage, .zip), older than 30 days. "
                                  "Usually not needed once installed.",
                                  {n}),
                                L("\\(n) dosya (.deb, .rpm, .AppImage, .zip), 30 günden eski. "
                                  "Uygulama kurulduysa genelde gerekmez.",
                                  "\\(n) files (.deb, .rpm, .AppImage, .zip), older than 30 days. "
                                  "Usually not needed once installed.",
                                  {n}));
        sized << f;
    }
    if (!bigVideos.empty()) {
        DiskFinding f;
        f.kind = DiskFinding::Kind::videos;
        f.bytes = sum(bigVideos);
        sortLargestFirst(bigVideos);
        f.urls = firstPaths(bigVideos, 5);
        f.title = L("Büyük videolar", "Big videos");
        const QString n = QString::number(bigVideos.size());
        f.detail = Plural::pick(bigVideos.size(), L("300 MB'tan büyük \\(n) video.", "\\(n) video over 300 MB.", {n}),
                                L("300 MB'tan büyük \\(n) video.", "\\(n) videos over 300 MB.", {n}));
        sized << f;
    }
    report.findings << sized;

    if (!isCancelled()) {
        progress(L("Kopya dosyaları arıyorum...", "Looking for duplicate files..."));
        // Only files that reached bigMin outside packages are compared, which keeps the costly
        // reading of contents to few files. Caches and the Trash are not walked yet and never take
        // part.
        std::vector<QByteArray> candidates;
        candidates.reserve(bigFiles.size());
        for (const Sized& s : bigFiles)
            candidates.push_back(s.first);
        const auto groups = DuplicateFinder::groups(candidates, isCancelled);
        qint64 wasted = 0;
        for (const DuplicateGroup& g : groups)
            wasted += g.wasted();
        // The search returns the groups it has finished when cancelled midway, so a partial result
        // can still be reported here.
        if (wasted > 0) {
            DiskFinding f;
            f.kind = DiskFinding::Kind::duplicates;
            f.title = L("Kopya dosyalar", "Duplicate files");
            const QString n = QString::number(groups.size());
            f.detail = Plural::pick(qint64(groups.size()),
                                    L("\\(n) dosyanın birden fazla birebir kopyası var.", "\\(n) file has exact copies.", {n}),
                                    L("\\(n) dosyanın birden fazla birebir kopyası var.", "\\(n) files have exact copies.",
                                      {n}));
            f.bytes = wasted;
            // Groups arrive with the most wasted space first. Two paths from each of the first
            // five give at most ten; a third copy is not listed.
            for (size_t i = 0; i < groups.size() && i < 5; ++i)
                f.urls << groups[i].urls.mid(0, 2);
            report.findings << f;
        }
        finishStep();
    }

    for (const Place& place : layout.places) {
        if (isCancelled())
            continue;
        // A place that does not exist is no error: it gets neither a finding nor a finished step.
        // stat follows links, so a linked cache folder is judged by its target.
        struct stat st;
        if (::stat(QFile::encodeName(place.path).constData(), &st) != 0)
            continue;
        const QString title = L(place.titleTr, place.titleEn);
        progress(L("Bakıyorum: ", "Looking at: ") + title);
        // Passes count rather than categorise: files here add to the totals but never show up
        // among the largest files or videos.
        const auto walked = FolderWalk::run(QFile::encodeName(place.path), isCancelled, count, &inodes, &unreadable);
        if (!walked) {
            DiskFinding f;
            f.kind = place.kind;
            f.title = title;
            f.detail = L("Bakmak için bu klasöre okuma iznin olmalı.",
                         "To look here, you need permission to read this folder.");
            f.urls = {place.path};
            f.needsAccess = true;
            report.findings << f;
        } else if (*walked >= kPlaceFloor) {
            // Places under the floor are dropped: 99999999 bytes give no finding, 100000000 do.
            DiskFinding f;
            f.kind = place.kind;
            f.title = title;
            f.detail = L(place.detailTr, place.detailEn);
            f.bytes = *walked;
            f.urls = {place.path};
            report.findings << f;
        }
        finishStep();
    }

    // Sorted only now, since the duplicate search used the list in walk order. Files below bigMin
    // were never collected, so the report may name fewer than twelve.
    sortLargestFirst(bigFiles);
    for (size_t i = 0; i < bigFiles.size() && int(i) < kLargestKept; ++i)
        report.largest.append({QFile::decodeName(bigFiles[i].first), bigFiles[i].second});
    // Findings that need access go last whatever their size; the others run from most to fewest
    // bytes, and ties keep the order they were added in.
    std::stable_sort(report.findings.begin(), report.findings.end(), [](const DiskFinding& a, const DiskFinding& b) {
        if (a.needsAccess != b.needsAccess)
            return !a.needsAccess;
        return a.bytes > b.bytes;
    });
    // Counted before the list is cut: 70 unreadable folders give a count of 70 and 50 paths.
    report.unreadableCount = int(unreadable.size());
    report.unreadable = unreadable.mid(0, DiskReport::kMostUnreadable);
    report.seconds = double(clock.nsecsElapsed()) / 1e9;
    // Skipped places and cancelled steps leave the count short, so the closing live call reports
    // 1.0 itself, also after a cancel.
    steps = totalSteps;
    if (live)
        live(report.scannedFiles, bytes, 1.0);
    return report;
}
