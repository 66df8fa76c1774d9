#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Timers;

// Watches the folder where the desktop saves screenshots and reports each
// fresh one: a new regular file whose name begins like a screenshot's and
// that was made less than a minute ago, still there 3 s after it was seen.
// It never moves, opens or changes a file. Main thread only.
class ScreenshotWatcher : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int kPollMs = 1500;
    static constexpr int kRecheckMs = 3000;
    static constexpr double kFreshSeconds = 60.0;

    // `folder` and `customPrefix` (the desktop tool's own name beginning,
    // when the user set one) are fixed for the watcher's life. `logFile`:
    // the developer log, empty for none. Nothing starts here.
    ScreenshotWatcher(QString folder, std::optional<QString> customPrefix, Timers& timers, Clock clock = {},
                      QString logFile = developerLog(), QObject* parent = nullptr);

    // Each batch of fresh screenshots, in listing order.
    std::function<void(const QStringList& paths)> onFound;
    // The folder, the first time it cannot be read (once in the watcher's life).
    std::function<void(const QString& folder)> onAccessDenied;

    // (Re)starts from the folder's present content: what is there now is
    // never reported.
    void start();
    // Stops polling; a re-check already on its way may still report.
    void stop();
    bool running() const { return !m_poll.isNull(); }

    const QString& folder() const { return m_folder; }
    // Lower case, composed (NFC), in matching order.
    const QStringList& prefixes() const { return m_prefixes; }
    // Screenshot names of the desktops and languages we know, lower case NFC.
    static const QStringList& builtInPrefixes();
    // "izleme.log" in the working folder of a developer build (NOMLET_DEV=1
    // and a "Sources" entry there); empty otherwise.
    static QString developerLog();

private:
    std::optional<QStringList> list();
    void scan();
    bool isScreenshot(const QString& path);
    void log(const QString& line) const;

    QString m_folder;
    QStringList m_prefixes;
    Timers& m_timers;
    Clock m_clock;
    QString m_logFile;
    QSet<QString> m_known;   // the folder's entries at the last start()
    QSet<QString> m_handled; // every path looked at since creation
    bool m_deniedReported = false;
    QPointer<QObject> m_poll; // the running poll's lifetime; gone when stopped
};
