#pragma once

#include "system/DiskReport.h"
#include "system/DiskScan.h"
#include "system/DuplicateFinder.h"
#include "system/FolderWalk.h"

#include "platform/SerialQueue.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The one object behind the free-up-space scan: the home volume's figures,
// the running scan's progress and the last report, published on the main
// thread. Scans run one at a time on "zumbak.disk-tara"; nothing here moves,
// deletes or writes a file.
class DiskScanner : public QObject {
    Q_OBJECT
public:
    using DuplicateGroup = ::DuplicateGroup;
    using Layout = DiskScan::Layout;


    // `layout` gives what a scan walks (default: the current user's folders,
    // read when the scan starts).
    explicit DiskScanner(std::function<Layout()> layout = {}, QObject* parent = nullptr);
    ~DiskScanner() override;

    // Published state (main thread).
    qint64 total() const { return m_total; }
    qint64 free() const { return m_free; }
    bool scanning() const { return m_scanning; }
    QString status() const { return m_status; }
    const std::optional<DiskReport>& report() const { return m_report; }
    bool wasCancelled() const { return m_wasCancelled; }
    int liveFiles() const { return m_liveFiles; }
    qint64 liveBytes() const { return m_liveBytes; }
    double liveFraction() const { return m_liveFraction; }

    void refreshVolume();
    // Starts a scan unless one runs; `done` gets the report on the main
    // thread after it has been published (never, when no scan started).
    void scan(std::function<void(const DiskReport&)> done = {});
    void cancel();

    // Stateless operations, any thread.
    static std::pair<qint64, qint64> volume(const QString& path = QString());
    static QString size(qint64 bytes);
    static QString summary(const DiskReport& report);
    static std::vector<DuplicateGroup> duplicateGroups(const QStringList& paths,
                                                       const std::function<bool()>& isCancelled = {});
    static std::optional<QString> fullHash(const QString& path);
    // Allocated bytes of the regular files below `folder`; nothing when it
    // cannot be read.
    static std::optional<qint64> folderSize(const QString& folder, const std::function<bool()>& isCancelled = {},
                                            const FolderWalk::Visit& visit = {});
    static DiskReport run(const QString& home, const std::function<bool()>& isCancelled = {},
                          const std::function<void(const QString&)>& progress = {},
                          const DiskScan::Live& live = {}, qint64 bigMin = DiskScan::kBigMin,
                          qint64 videoMin = DiskScan::kVideoMin);

signals:
    // Any published value changed.
    void changed();

private:
    std::function<Layout()> m_layout;
    qint64 m_total = 0;
    qint64 m_free = 0;
    bool m_scanning = false;
    QString m_status;
    std::optional<DiskReport> m_report;
    bool m_wasCancelled = false;
    int m_liveFiles = 0;
    qint64 m_liveBytes = 0;
    double m_liveFraction = 0;
    // Declared before the queue, so that it outlives a scan still running
    // while the queue winds down.
    std::atomic<bool> m_cancelled{false};
    SerialQueue m_queue{QStringLiteral("zumbak.disk-tara")};
};
