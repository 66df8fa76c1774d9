#pragma once

#include "Bite.h"
#include "DesktopIcons.h"
#include "EatenFile.h"
#include "Move.h"
#include "RestoreReport.h"
#include "platform/Setting.h"

#include "platform/Result.h"
#include "platform/SerialQueue.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <QPair>

class Defaults;
class UsageStats;
class QTimer;

// The belly: every item the program has eaten, each in a slot folder of its
// own with a note of its old place, and a journal of every other move the
// program made, so that all of it can go back. Nothing the user owns is ever
// deleted or replaced. File work runs on the serial queue
// "zumbak.dosya-isleri"; `files` and `history` change on the main thread only.
class Store : public QObject {
    Q_OBJECT
public:
    static constexpr const char* homeNote = ".eski-yer";
    static constexpr const char* moveNote = ".tasiniyor";
    static constexpr const char* layoutKey = "masaustuDuzeni";
    static constexpr const char* layoutDateKey = "masaustuDuzeniTarih";
    static inline const Setting<QJsonArray> layoutSetting{layoutKey, QJsonArray()};
    static constexpr Setting<double> layoutDateSetting{layoutDateKey, 0.0};
    static constexpr int kHistoryLimit = 80;

    using Positions = QHash<QString, QPair<int, int>>; // path -> (x, y)
    using Triple = DesktopIcons::Position;

    // The folders default to the user's own. Desktop icon positions are
    // kept only through `icons`; without it they are left alone.
    explicit Store(std::optional<QString> baseDir = std::nullopt, std::optional<QString> cloudBelly = std::nullopt,
                   std::optional<QString> desktop = std::nullopt, std::shared_ptr<DesktopIcons> icons = {},
                   QObject* parent = nullptr);
    ~Store() override;

    // Published state (main thread).
    const QList<EatenFile>& files() const { return m_files; }
    const QList<Bite>& history() const { return m_history; }
    QList<Move> moves() const;

    QString notesDir() const { return m_base; }
    QString bellyDir() const { return m_belly; }
    QString cloudBellyDir() const { return m_cloud; }
    QString desktopDir() const { return m_desktop; }
    QString saveURL() const { return m_base + "/karin.json"; }
    QString historyURL() const { return m_base + "/gecmis.json"; }
    QString movesURL() const { return m_base + "/hareketler.json"; }
    QString movesTsvURL() const { return m_cloud + "/.hareketler.tsv"; }
    QString logURL() const { return m_base + "/olaylar.log"; }
    // Where eating and spitting are counted; unset, they are not.
    void setUsage(std::shared_ptr<UsageStats> usage) { m_usage = std::move(usage); }
    // Where a saved layout lives; unset, none is saved or restored. Before
    // the store is used.
    void setSettings(Defaults* settings) { m_settings = settings; }

    // Records and files.
    void save();
    void record(const QString& kind, const QList<EatenFile>& records);
    // `createdDir`: a folder the caller made for this move, which undoing it
    // may remove again once it is left empty. No other folder is removed.
    // Returns once the journal holding the move is on disk; on a failure the
    // move is not journalled and the caller must undo it.
    Result<void> recordMove(const QString& kind, const QString& from, const QString& to,
                            const std::optional<QString>& createdDir = std::nullopt);
    // The same record written as an intent before the move is made, so that
    // a process killed between the move and its record leaves nothing
    // unknown: the next start keeps the record when the item reached `to`
    // and drops it when the item is still at `from`. Gives the intent for
    // `endMove`; on a failure nothing may be moved.
    Result<Move> beginMove(const QString& kind, const QString& from, const QString& to,
                           const std::optional<QString>& createdDir = std::nullopt);
    // Completes the intent once the item is at its `to` (`moved`), or drops it.
    void endMove(const Move& intent, bool moved);
    void saveMoves();
    void log(const QString& message) const;
    // One "HH:mm:ss  message" line appended to `file` in a single write; the
    // log moves aside past its bound (LogFile).
    static void appendLogLine(const QString& file, const QString& message);
    QString report() const;
    QList<EatenFile> remaining(const Bite& bite) const;
    QString belly(const QString& itemPath) const;

    // Eating.
    void eat(const QStringList& paths, std::function<void(QList<EatenFile>)> done = {});
    static bool isTemporary(const QString& path);
    // Where an item from a slot without a record may go back to, and where a
    // journalled move may be undone from and to: a plain absolute path
    // inside the home, outside hidden folders and not a dot-file of the home
    // itself, whose folders are reached without a symbolic link. With
    // `newFolders`, folders that do not exist yet pass (undoing makes them).
    static bool trustedPlace(const QString& path, bool newFolders = false);
    void removeSlotIfEmpty(const QString& slot);
    std::optional<QString> rename(const EatenFile& file, const QString& newName);

    // Spitting, undo, putting everything back.
    void spit(const QList<EatenFile>& records);
    void spitAll();
    int spitLast();
    void spit(const QList<EatenFile>& records, const QString& folder, std::function<void(QStringList)> done);
    void restoreEverything(std::function<void(RestoreReport)> done);
    void settle(int runLoopMs = 200);
    void spitAllAndWait();
    void waitUntilIdle();
    QString safetySummary() const;
    // `hiddenByName` is the privacy shield's name test; items it hides stay.
    void eatDesktop(std::function<bool(const QString&)> hiddenByName = {});

    // Rescue kit.
    void writeRescueKit();
    static QString rescueScript(const QString& localBelly);
    QString rescueScriptPath() const;
    QString rescueReadMePath() const;

    // Desktop icon positions.
    void nudgeFileManager();
    void refreshPositions();
    Positions cachedPositions(const QStringList& paths) const;
    void restoreDesktopPositions(const QList<Triple>& triples, bool wait);
    std::optional<QDateTime> savedLayoutDate() const;
    void saveLayout(std::function<void(int)> done);
    void restoreLayout(std::function<void(int)> done);
    // The first path like `path` at which nothing exists: "name 2.ext", …
    static QString freeURL(const QString& path);

    // Demo stash.
    QString stashDir() const;
    bool hasStash() const;
    void stashDesktop();
    void unstashDesktop();
    void placeOnDesktop(const QList<Triple>& triples) { restoreDesktopPositions(triples, false); }
    void waitForFileManager(int expected, std::function<void()> done);
    void watchFileManager(std::function<bool(int)> until, int tries, std::function<void(int)> done);

    // The hidden flag of a file: its name as a line of the parent's ".hidden".
    static bool setHidden(const QString& path);
    static bool clearHidden(const QString& path);
    static bool isHidden(const QString& path);

    // Whole-component containment: "/a/b" is inside "/a", "/a/bc" is not.
    static bool isInside(const QString& path, const QString& folder);
    static QString standardize(const QString& path);
    static bool isUUID(const QString& name);

    // Pauses between icon placement attempts (tests shorten them).
    std::function<void(int ms)> pause;

signals:
    void filesChanged();
    void historyChanged();
    // Items that did not get into the belly (`eating`) or out of it, with the
    // system's reason for the first of them (a full disk, say).
    void stuck(const QStringList& names, const QString& reason, bool eating);

private:
    static bool onMainThread();
    void startUp(const std::optional<QString>& baseDir, const std::optional<QString>& cloudBelly,
                 const std::optional<QString>& desktop);
    void adoptOrphans();
    void backfillNotes();
    void loadFiles();
    void loadMoves();
    void loadHistory();
    void setAside(const QString& path);
    std::optional<QByteArray> readState(const QString& path);
    void eatBatch(const QStringList& paths, std::function<void(QList<EatenFile>)> done);
    // The ids of the records handled; `failed` gets the id and the reason of
    // each record whose item could not be moved out.
    QSet<QString> moveBack(const QList<EatenFile>& records, bool restoreNow,
                           QHash<QString, QString>* failed = nullptr);
    QList<Triple> undoMoves(RestoreReport& report);
    // Every item still in a slot of either belly, its slot's notes left out.
    QStringList leftovers() const;
    void setPositionsNow(const QList<Triple>& triples);
    static int countNames(const std::optional<QString>& listing);
    void scheduleRefresh(int delayMs);
    // Posts to the main thread; dropped when the store is gone by then.
    void publish(std::function<void()> fn);
    void requestSave();
    Result<void> writeMovesNow();
    // Adds `m` to the journal and returns once it is on disk; on a failure
    // it is taken out again.
    Result<void> journalMove(const Move& m);
    void addFile(const EatenFile& file);
    void removeHandled(const QSet<QString>& ids);
    void reportStuck(const QList<EatenFile>& records, const QHash<QString, QString>& failed);

    // "durum.txt", the status a user reads, is kept only in the program's own
    // data folder, not in a store made elsewhere (the self test's).
    bool m_statusFile = false;
    QString m_base;
    QString m_belly;
    QString m_cloud;
    QString m_desktop;
    QString m_documents;
    QString m_userDesktop; // the XDG Desktop, which may differ from m_desktop in tests

    QList<EatenFile> m_files;
    QList<Bite> m_history;

    mutable QMutex m_movesLock;
    QList<Move> m_moves;

    mutable QMutex m_cacheLock;
    QHash<QString, QPair<int, int>> m_positionCache; // NFC name -> (x, y)

    std::shared_ptr<DesktopIcons> m_icons;
    Defaults* m_settings = nullptr;
    std::shared_ptr<UsageStats> m_usage;
    QTimer* m_refreshTimer = nullptr;
    std::unique_ptr<SerialQueue> m_finder;
    std::unique_ptr<SerialQueue> m_work;
    std::unique_ptr<SerialQueue> m_journal; // the one writer of the journal files
    bool m_savePending = false;
    // Main-thread halves posted and not yet run: a store used and dropped
    // off the main thread waits for them, as they touch it.
    std::atomic<int> m_published{0};
};
