#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class Timers;

// Notices each file that has finished arriving in a folder: a name not
// there when the watch started, not hidden, not a download still running,
// whose size is above zero and the same at two checks 4 s apart. Each name
// arrives once while the watch runs. Main thread only.
class DownloadsWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kCheckMs = 4000;

    explicit DownloadsWatch(Timers& timers, QObject* parent = nullptr);

    // Each arrived file, one call per file, in listing order.
    std::function<void(const QString& path)> onArrived;

    // (Re)starts on `folder`: every name there now is known and never arrives.
    void start(const QString& folder);
    void stop();
    bool running() const { return !m_tick.isNull(); }

    // The extensions browsers and download tools keep while a download runs.
    static bool isPartial(const QString& name);
    // The request that hands an arrived file to the AI to put away; `place`
    // as AiFileNames::place gives it.
    static QString handOverRequest(const QString& place);

private:
    void check();

    Timers& m_timers;
    QString m_folder;
    QSet<QString> m_known;
    QHash<QString, qint64> m_sizes; // size at the last check of each name not yet known
    QPointer<QObject> m_tick;
};
