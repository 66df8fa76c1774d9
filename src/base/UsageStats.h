#pragma once

#include "platform/Setting.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class Defaults;
class QNetworkAccessManager;

// Anonymous counters of what the program is used for, one set per UTC day,
// kept in the settings and posted once per finished day to the program's own
// service. Only event keys and numbers: no file, text, person or device.
class UsageStats : public QObject {
    Q_OBJECT
public:
    static constexpr const char* storeKey = "istatistikGunleri";
    static constexpr const char* enabledKey = "anonimIstatistik";
    static constexpr Setting<bool> enabledSetting{enabledKey, true};
    static constexpr const char* stepsKey = "ilkAdimlar";
    static inline const Setting<QStringList> stepsSetting{stepsKey, QStringList()};
    static inline const Setting<QJsonObject> storeSetting{storeKey, QJsonObject()};
    // The service's base address; the upload goes to it + "/v1/stats".
    static constexpr const char* serviceKey = "servisAdresi";
    static inline const Setting<QString> serviceSetting{serviceKey, QString()};
    static constexpr int kMaxKeyLength = 40;
    static constexpr int kMaxKeysPerDay = 150;
    static constexpr int kMaxSegmentSeconds = 1800;

    // The counters live in `settings`.
    explicit UsageStats(Defaults& settings, QObject* parent = nullptr);
    ~UsageStats() override;

    bool enabled() const;

    void count(const QString& key, int by = 1);
    void first(const QString& step);
    void panelOpened(const QString& tab);
    void tabChanged(const QString& tab);
    void panelClosed();
    void hourBucket();
    void flush();

    // The stored days, as read now (tests and the settings page).
    QHash<QString, QHash<QString, int>> days();

    // Seams: the clock, the service address and the "os" text.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    std::function<std::optional<QUrl>()> serviceBase;
    std::function<void(const QString& day)> onSent; // after a day was taken out (tests)

    static QString dayText(const QDateTime& moment);

private:
    Defaults& m_settings;
    using Days = QHash<QString, QHash<QString, int>>;
    Days& loadLocked();
    void writeSnapshot(const Days& copy, quint64 version);
    void endSegment();
    int secondsSince(const QDateTime& since) const;

    QMutex m_lock;
    std::optional<Days> m_cache;
    quint64 m_version = 0;
    QMutex m_writeLock; // one writer of the stored record at a time
    quint64 m_written = 0;

    std::optional<QDateTime> m_openedAt;
    std::optional<QString> m_currentTab;
    std::optional<QDateTime> m_tabSince;

    QNetworkAccessManager* m_net = nullptr;
};
