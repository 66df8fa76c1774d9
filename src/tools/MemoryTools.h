#pragma once

#include "ai/MemoryFile.h"
#include "platform/Setting.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Defaults;

// What the AI keeps for later: scheduled jobs, the user's name, memory notes,
// one-click modes and the finance watch list. Each handler reads one call's
// arguments and answers the model with one Turkish text; every refusal is a
// sentence, and nothing changes before a refusal. What is kept outlives the
// conversation, so while the conversation holds text from outside the user
// (a page, a file, an attachment) each keeping asks first, naming what would
// be kept and when it would act. Main thread only.
class MemoryTools {
public:
    struct Hands {
        Defaults* settings = nullptr;
        MemoryFile memory{QString()};
        // Saves a one-click mode, replacing one of the same name in any case;
        // false when no chat is there to keep it.
        std::function<bool(const QString& name, const QString& prompt)> addMode;
        // One line of the AI log.
        std::function<void(const QString&)> log;
        // The clock; the system's when empty.
        std::function<QDateTime()> now;
        // What text from outside the user the conversation holds, one line
        // each (OutsideContent::held); unset or empty: none.
        std::function<QStringList()> outside;
        // The permission question; true when the user allowed.
        std::function<bool(const QString& title, const QString& reason, const QString& detail)> confirm;
    };

    explicit MemoryTools(Hands hands);

    static constexpr int kMaxNotes = 120;
    static constexpr int kMaxName = 40;
    // The finance watch list goes into every later system prompt: bounded,
    // one line a name.
    static constexpr const char* kWatchKey = "izlemeListesi";
    static inline const Setting<QStringList> watchList{kWatchKey, QStringList()};
    static constexpr int kMaxWatchEntries = 50;
    static constexpr int kMaxWatchEntry = 40;

    QString addJob(const QJsonObject& arguments);
    QString removeJob(const QJsonObject& arguments);
    QString saveName(const QJsonObject& arguments);
    QString remember(const QJsonObject& arguments);
    QString forget(const QJsonObject& arguments);
    QString saveMode(const QJsonObject& arguments);
    QString setWatchList(const QJsonObject& arguments);

    // "09:00", "18.30", "9": hour and minute; nothing when no hour reads.
    static std::optional<std::pair<int, int>> time(const QString& text);
    // A day as the model wrote it, lower-cased the Turkish way and without
    // diacritics ("ı" stays).
    static QString dayText(const QString& text);
    // 1 = Sunday … 7 = Saturday, 0 for every day; nothing when the text
    // names neither.
    static std::optional<int> weekday(const QString& dayText);

private:
    void log(const QString& line) const;
    // True without a question when the conversation holds nothing from
    // outside; else the user's answer.
    bool allowed(const QString& title, const QString& detail) const;
    QDateTime now() const;

    Hands m_hands;
};
