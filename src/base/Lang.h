#pragma once

#include "platform/Setting.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Every user-visible text is a Turkish/English pair picked here. Texts with
// values carry slots in the form \(name); the three-argument L fills them.
QString L(const QString& turkish, const QString& english);
QStringList L(const QStringList& turkish, const QStringList& english);
// Fills each slot \(…) with values[i], where i is the order in which that
// slot text first appears in the English text; then picks as above.
QString L(const QString& turkish, const QString& english, const QStringList& values);

namespace Lang {

struct Language {
    QString code;
    QString name;       // its own name, for pickers
    QString promptName; // its Turkish name, for the AI's answer language
    QString locale;
};

inline constexpr const char* key = "dil";
// The interface language: a code of `all()`, or "auto" for the desktop's.
inline const Setting<QString> setting{key, QStringLiteral("auto")};

const QList<Language>& all();

// The current interface language, read afresh on every call.
QString current();
inline QString code() { return current(); }
bool isEnglish();
QString serverCode();
QString promptName();
QLocale locale();
QString speechID();

// The system's preferred languages, most wanted first (LANGUAGE, then
// LC_ALL, LC_MESSAGES and LANG), as tags such as "pt-PT".
QStringList preferredLanguages();

} // namespace Lang

// Translation tables from the resource folder "ceviriler": English text to
// the text of one of the ten other languages.
class Translations {
public:
    static Translations& shared();

    QString translate(const QString& english, const QString& code);

    // Where tables are looked for; defaults to Paths::resourceDir()/ceviriler.
    void setFolder(const QString& folder);
    // How many times a table file was looked for (tests).
    int loadAttempts() const;

private:
    struct Pattern {
        QRegularExpression regex;
        QStringList names;
        QString target;
    };
    void load(const QString& code);
    QString folder() const;

    mutable QMutex m_lock;
    QString m_loadedFor;
    QHash<QString, QString> m_exact;
    QList<Pattern> m_patterns;
    QString m_folder;
    int m_loadAttempts = 0;
};

// The slot expression of table keys and L's filled texts.
const QRegularExpression& translationSlot();
