#pragma once

#include "daily/Care.h"

#include <QString>
#include <QStringList>

#include <optional>

class Defaults;
class MemoryFile;
struct Mode;

// The system text that goes with every request: who the monster is, what it
// knows of the user, which language to answer in, its lists, memory notes
// and scheduled jobs, and the rules of every tool. Turkish in every interface
// language; built anew for each request, nothing cached.
class SystemPrompt {
public:
    // Characters the memory notes may take.
    static constexpr int memoryBudget = 4000;

    struct Inputs {
        QString monsterName;
        QString userName; // trimmed; empty when unknown
        bool nameAsked = false;
        Care::Day today;
        std::optional<Care::Day> yesterday;
        QString languageName; // the interface language's Turkish name
        QStringList watchList;
        QStringList modeNames;
        QStringList notes; // oldest first
        QStringList jobs;  // one line per job, as the jobs describe themselves
        bool hasWebSearch = false;
    };

    // Everything read afresh from the settings, the care records, the
    // memory file and the modes.
    static Inputs gather(const Defaults& settings, const Care& care, const MemoryFile& memory,
                         const QList<Mode>& modes, const QDateTime& now, bool hasWebSearch);
    static QString build(const Inputs& in);

    // ---- the live pieces -------------------------------------------------

    static QString nameRule(const QString& userName, bool nameAsked);
    static QString careFacts(const Care::Day& today, const std::optional<Care::Day>& yesterday);
    // The newest notes that fit the budget, oldest first, each "- " + note,
    // further ones indented; "(henüz boş)" only when there are no notes.
    static QString memorySection(const QStringList& notes);
    static QString jobsSection(const QStringList& jobs);
    static QString webSearchLine(bool hasWebSearch);
};
