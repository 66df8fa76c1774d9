#pragma once

#include "desk/DeskAI.h"
#include "desk/DownloadsSweep.h"
#include "desk/MessyDesktop.h"
#include "desk/ScreenshotBurst.h"
#include "belly/TidyRules.h"
#include "convert/Converter.h"
#include "frame/LaunchStep.h"
#include "frame/Module.h"
#include "frame/views/Takes.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class Converting;
class DownloadsWatch;
class Feeding;
class PresentCover;
class PresentMode;
class QAction;
class ScreenshotWatcher;
class VideoWatch;

// Desk automation in the running program: the folder rules of the Tools
// menu; fresh screenshots eaten and offered as one PDF; new downloads
// announced and old ones offered for eating; a crowded desktop nudged;
// present mode's covers; the monster stepping aside during videos; and the
// switches of the watchers. When the scheduled tidy and the automatic rules
// run is daily life's routine.
class DeskModule : public QObject,
                   public Module,
                   public TidyRules,
                   private Takes<Basics, Stage, Prefs, NamedActions, MenuRows, SettingsRows, HubPages, LaunchSteps, Busy, Services> {
    Q_OBJECT
public:
    // Its launch steps, by the names the log of launching shows.
    struct Steps {
        static constexpr LaunchStep nudgeTimer{"nudgeTimer"};
        static constexpr LaunchStep downloadsWatch{"downloadsWatch"};
        static constexpr LaunchStep videoWatch{"videoWatch"};
        static constexpr LaunchStep presentReset{"presentReset"};
        static constexpr LaunchStep presentAuto{"presentAuto"};
        static constexpr LaunchStep screenshotWatcher{"screenshotWatcher"};
    };

    using Parts = Takes;
    DeskModule(Parts parts, Feeding& belly, QObject* parent = nullptr);
    ~DeskModule() override;

    void declare() override;
    void link() override;
    void launch() override;

    // Launch steps, in the order the composition root runs them: the
    // Downloads watch and the screenshot watcher start when their switches
    // are on; automatic present mode starts switched off, once.
    void launchDownloadsWatch();
    void resetPresentAuto();
    void launchScreenshots();
    // The video watch and automatic present mode start when their switches
    // are on.
    void launchVideoWatch();
    void launchPresentAuto();

    // The messy-desktop check, run by the module's half-hour timer.
    void nudgeIfMessy();
    // Offers the clutter of Downloads for eating; `automatic` for the weekly
    // reminder, which asks only about plenty and otherwise stays silent.
    void offerDownloadsSweep(bool automatic);
    // (Re)starts the Downloads watch from the folder's present content.
    void startDownloadsWatch();

    void togglePresent();
    // Fades the monster out while a video plays.
    void goInvisible();

    // The AI as the chat published it; null without the chat. Whether the
    // monster may step in ("focus", "demo", "listening", "chat", "tour") is
    // the frame's busy registry.
    DeskAI* ai() const;

    ScreenshotWatcher& screenshots() const { return *m_screenshots; }
    DownloadsWatch& downloads() const { return *m_downloads; }
    PresentMode& presentMode() const { return *m_present; }
    VideoWatch& videoWatch() const { return *m_video; }
    // The cover windows while present mode is on, one per screen.
    QList<PresentCover*> covers() const;

    // The folder rules, for the belly's tidy.
    bool on() const override;
    std::function<int()> sorter() const override;
    std::function<bool(const QString&)> keeper() const override;

private:
    bool aiReady() const;

    void foundScreenshots(const QStringList& paths);
    void screenshotsDenied(const QString& folder);
    void offerScreenshotPDF(const QStringList& shots);
    void autoName(const QStringList& shots);
    void scheduleAutoMode(const QStringList& shots);
    void runAutoMode();

    void announceDownload(const QString& path);
    void handOverDownload(const QString& path);
    void sweepListed(const QList<DownloadsSweep::Candidate>& candidates, bool automatic);
    void nudgeClicked(const QStringList& items);

    void installScreenParts();
    void declareScreenParts();
    void declareRules();
    void showCovers();
    void hideCovers();
    void presentChanged(bool on);
    void videoChanged(bool playing);

    Feeding& m_belly;
    std::unique_ptr<ScreenshotWatcher> m_screenshots;
    ScreenshotBurst m_burst{5, 600.0};
    std::unique_ptr<DownloadsWatch> m_downloads;
    MessyDesktop m_messy;
    QStringList m_pendingShots;
    QPointer<QObject> m_autoWork; // the waiting run of the automatic mode
    std::unique_ptr<PresentMode> m_present;
    std::unique_ptr<VideoWatch> m_video;
    QList<QPointer<PresentCover>> m_covers;
    Converting* m_converter = nullptr;
};
