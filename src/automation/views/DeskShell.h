#pragma once

#include "automation/DeskAI.h"
#include "automation/DownloadsSweep.h"
#include "automation/MessyDesktop.h"
#include "automation/ScreenshotBurst.h"
#include "convert/Converter.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class BellyShell;
class DownloadsWatch;
class QAction;
class ScreenshotWatcher;
class ShellParts;

// Desk automation in the running program: the folder rules of the Tools
// menu; fresh screenshots eaten and offered as one PDF; new downloads
// announced and old ones offered for eating; a crowded desktop nudged; and
// the switches of the watchers. When the scheduled tidy and the automatic
// rules run is daily life's routine.
class DeskShell : public QObject {
    Q_OBJECT
public:
    DeskShell(ShellParts& parts, BellyShell& belly, QObject* parent = nullptr);
    ~DeskShell() override;

    // Launch steps, in the order the composition root runs them: the
    // Downloads watch and the screenshot watcher start when their switches
    // are on; automatic present mode starts switched off, once.
    void launchDownloadsWatch();
    void resetPresentAuto();
    void launchScreenshots();

    // The messy-desktop check, run by the shell's half-hour timer.
    void nudgeIfMessy();
    // Offers the clutter of Downloads for eating; `automatic` for the weekly
    // reminder, which asks only about plenty and otherwise stays silent.
    void offerDownloadsSweep(bool automatic);
    // (Re)starts the Downloads watch from the folder's present content.
    void startDownloadsWatch();

    void togglePresentAuto(QAction* item);
    void toggleSweepReminder(QAction* item);
    void toggleVideoHide(QAction* item);

    // Installed by other subsystems as they arrive; unset, each does nothing
    // or answers no.
    DeskAI ai;
    std::function<bool()> focusing; // a focus period runs (daily life)
    std::function<bool()> filming;  // a demo film is being recorded (developer tools)
    std::function<void(const QString&)> speakAloud; // the voice
    // Converts and lets the place card ask where the result goes (the
    // converter's shell). Unset: the result stays in the belly.
    std::function<void(const QStringList& paths, const Converter::Target& target)> convert;

    ScreenshotWatcher& screenshots() const { return *m_screenshots; }
    DownloadsWatch& downloads() const { return *m_downloads; }

private:
    bool aiReady() const;

    void foundScreenshots(const QStringList& paths);
    void screenshotsDenied(const QString& folder);
    void offerScreenshotPDF(const QStringList& shots);
    void makeOne(const QStringList& paths, const Converter::Target& target);
    void autoName(const QStringList& shots);
    void scheduleAutoMode(const QStringList& shots);
    void runAutoMode();

    void announceDownload(const QString& path);
    void handOverDownload(const QString& path);
    void sweepListed(const QList<DownloadsSweep::Candidate>& candidates, bool automatic);
    void nudgeClicked(const QStringList& items);

    ShellParts& m_parts;
    BellyShell& m_belly;
    std::unique_ptr<ScreenshotWatcher> m_screenshots;
    ScreenshotBurst m_burst{5, 600.0};
    std::unique_ptr<DownloadsWatch> m_downloads;
    MessyDesktop m_messy;
    QStringList m_pendingShots;
    QPointer<QObject> m_autoWork; // the waiting run of the automatic mode
};
