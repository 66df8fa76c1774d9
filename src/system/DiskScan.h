#pragma once

#include "system/DiskReport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The read-only free-up-space scan: one synchronous pass over the user
// folders of a home and the space-hungry places under it. It reads metadata
// only, and file contents only to compare candidate duplicates.
class DiskScan {
public:
    static constexpr qint64 kBigMin = 50000000;
    static constexpr qint64 kVideoMin = 300000000;
    static constexpr qint64 kInstallerAge = 2592000; // seconds
    static constexpr qint64 kPlaceFloor = 100000000;
    static constexpr int kLiveInterval = 1500;
    static constexpr int kLargestKept = 12;

    // A place other than a user folder: its texts are picked when the scan
    // reaches it.
    struct Place {
        DiskFinding::Kind kind;
        QString path;
        QString titleTr, titleEn, detailTr, detailEn;
    };

    // What is walked: the six user folders in order (Desktop, Documents,
    // Downloads, Videos, Music, Pictures), which of them is Downloads, and
    // the places.
    struct Layout {
        QString home;
        QStringList folders;
        QString downloads;
        QList<Place> places;
        // Folders, the duplicate search and the places.
        int steps() const { return int(folders.size()) + 1 + int(places.size()); }
    };

    // The current user's: the XDG user folders (one set to the home folder
    // itself is switched off, as xdg-user-dirs has it), the XDG cache folder
    // and the freedesktop Trash.
    static Layout userLayout();
    // A tree laid out like a home folder: the user's own layout when `home`
    // is the user's home, otherwise the plain folder names below `home`.
    static Layout layoutFor(const QString& home);

    using Live = std::function<void(int files, qint64 bytes, double fraction)>;

    static DiskReport run(const Layout& layout, const std::function<bool()>& isCancelled,
                          const std::function<void(const QString&)>& progress, const Live& live,
                          qint64 bigMin = kBigMin, qint64 videoMin = kVideoMin);
    // The same with the installer age measured from `now` (seconds since
    // 1970) in place of the clock.
    static DiskReport run(const Layout& layout, const std::function<bool()>& isCancelled,
                          const std::function<void(const QString&)>& progress, const Live& live, qint64 bigMin,
                          qint64 videoMin, std::optional<double> now);
};
