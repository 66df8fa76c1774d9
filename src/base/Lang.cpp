/*
 * Picks the interface language and turns each Turkish/English text pair into it. The L functions
 * return the Turkish or English side directly and hand the English one to Translations for the
 * other ten languages. Lang::current decides the code from the stored setting, then the
 * environment, then English. Translations keeps one language's JSON table in memory under a mutex,
 * split into exact texts and patterns with slots, and replaces it when a request names another
 * code. The English text is thus both the lookup key and the result when nothing matches.
 */
#include "base/Lang.h"

#include "platform/Defaults.h"
#include "platform/Paths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QStringView>

namespace {

bool isKnownCode(const QString& code)
{
    for (const Lang::Language& lang : Lang::all()) {
        if (lang.code == code)
            return true;
    }
    return false;
}

// Only these ten ever have a table; Turkish and English come from the code.
bool hasTable(const QString& code)
{
    return code != QLatin1String("tr") && code != QLatin1String("en") && isKnownCode(code);
}

const Lang::Language& currentLanguage()
{
    const QString code = Lang::current();
    for (const Lang::Language& lang : Lang::all()) {
        if (lang.code == code)
            return lang;
    }
    // Entry 1 of the table is English, so that row has to stay second.
    return Lang::all().at(1);
}

// "pt_PT.UTF-8@euro" → "pt-PT"; "C" and "POSIX" name no language.
QString localeTag(const QString& value)
{
    QString tag = value.trimmed();
    for (const QChar mark : {QChar('.'), QChar('@')}) {
        const qsizetype cut = tag.indexOf(mark);
        if (cut >= 0)
            tag.truncate(cut);
    }
    if (tag == QLatin1String("C") || tag == QLatin1String("POSIX"))
        return {};
    tag.replace('_', '-');
    return tag;
}

// Replaces each slot of `text` that is one of `slotTexts` by the value at the
// same index, in one pass, so that a value which itself looks like a slot is
// never filled again.
QString fillSlots(const QString& text, const QStringList& slotTexts, const QStringList& values)
{
    QString out;
    qsizetype pos = 0;
    QRegularExpressionMatchIterator it = translationSlot().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(pos, m.capturedStart() - pos);
        const qsizetype k = slotTexts.indexOf(m.captured());
        // A slot that is not listed, or has no value at its index, stays in the text as written.
        out += (k >= 0 && k < values.size()) ? values.at(k) : m.captured();
        pos = m.capturedEnd();
    }
    out += QStringView(text).mid(pos);
    return out;
}

} // namespace

const QRegularExpression& translationSlot()
{
    // Matches a backslash and a bracketed expression with up to two further levels of brackets
    // inside, such as \(f(g(x))), so that a slot ends at its own closing bracket and not at the
    // first one met.
    static const QRegularExpression slot(
        QStringLiteral(R"re(\\\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\))re"),
        QRegularExpression::DotMatchesEverythingOption);
    return slot;
}

QString L(const QString& turkish, const QString& english)
{
    const QString code = Lang::current();
    if (code == QLatin1String("tr"))
        return turkish;
    if (code == QLatin1String("en"))
        return english;
    return Translations::shared().translate(english, code);
}

QStringList L(const QStringList& turkish, const QStringList& english)
{
    const QString code = Lang::current();
    if (code == QLatin1String("tr"))
        return turkish;
    if (code == QLatin1String("en"))
        return english;
    QStringList out;
    out.reserve(english.size());
    for (const QString& text : english)
        out << Translations::shared().translate(text, code);
    return out;
}

QString L(const QString& turkish, const QString& english, const QStringList& values)
{
    // The English side sets the numbering and both sides are filled by it, so the Turkish text may
    // order its slots differently but must spell them the same. A repeated slot takes one value:
    // "\(a) of \(b), \(a)" needs two. Filling comes before the lookup, so a table key with slots
    // has to match the finished sentence.
    QStringList slotTexts;
    QRegularExpressionMatchIterator it = translationSlot().globalMatch(english);
    while (it.hasNext()) {
        const QString slot = it.next().captured();
        if (!slotTexts.contains(slot))
            slotTexts << slot;
    }
    return L(fillSlots(turkish, slotTexts, values), fillSlots(english, slotTexts, values));
}

namespace Lang {

const QList<Language>& all()
{
    static const QList<Language> table = {
        {"tr", "Türkçe", "Türkçe", "tr_TR"},
        {"en", "English", "İngilizce", "en_US"},
        {"es", "Español", "İspanyolca", "es_ES"},
        {"de", "Deutsch", "Almanca", "de_DE"},
        {"fr", "Français", "Fransızca", "fr_FR"},
        {"pt", "Português", "Portekizce", "pt_BR"},
        {"it", "Italiano", "İtalyanca", "it_IT"},
        {"nl", "Nederlands", "Felemenkçe", "nl_NL"},
        {"ru", "Русский", "Rusça", "ru_RU"},
        {"zh", "简体中文", "Çince (basitleştirilmiş)", "zh_CN"},
        {"ja", "日本語", "Japonca", "ja_JP"},
        {"ko", "한국어", "Korece", "ko_KR"},
    };
    return table;
}

QString current()
{
    const QString stored = setting.read(Defaults::standard());
    // A stored code that the table does not know is treated like "auto".
    if (stored != QLatin1String("auto") && isKnownCode(stored))
        return stored;
    for (const QString& tag : preferredLanguages()) {
        // Only the first two letters count, so "pt-PT" selects "pt", whose locale here is pt_BR.
        const QString prefix = tag.left(2).toLower();
        if (isKnownCode(prefix))
            return prefix;
    }
    return QStringLiteral("en");
}

bool isEnglish() { return current() != QLatin1String("tr"); }

// The ten table languages all report "en" here.
QString serverCode() { return current() == QLatin1String("tr") ? QStringLiteral("tr") : QStringLiteral("en"); }

QString promptName() { return currentLanguage().promptName; }

QLocale locale() { return QLocale(currentLanguage().locale); }

QString speechID()
{
    QString id = currentLanguage().locale;
    id.replace('_', '-');
    return id;
}

QStringList preferredLanguages()
{
    QStringList tags;
    // With LANGUAGE "de:fr" and LANG "en_US.UTF-8" the result is de, fr, en-US.
    const QStringList listed = qEnvironmentVariable("LANGUAGE").split(':', Qt::SkipEmptyParts);
    for (const QString& entry : listed) {
        const QString tag = localeTag(entry);
        if (!tag.isEmpty())
            tags << tag;
    }
    // Like the C library: the first of these that is set decides, even "C".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        if (value.isEmpty())
            continue;
        const QString tag = localeTag(value);
        if (!tag.isEmpty())
            tags << tag;
        break;
    }
    return tags;
}

} // namespace Lang

Translations& Translations::shared()
{
    static Translations instance;
    return instance;
}

void Translations::setFolder(const QString& folder)
{
    QMutexLocker lock(&m_lock);
    m_folder = folder;
    // Tables come from the new folder at the next request.
    m_loadedFor.clear();
    m_exact.clear();
    m_patterns.clear();
}

int Translations::loadAttempts() const
{
    QMutexLocker lock(&m_lock);
    return m_loadAttempts;
}

QString Translations::folder() const
{
    // Takes no lock itself: load calls this while translate holds m_lock, and a QMutex locked
    // twice by one thread deadlocks.
    if (!m_folder.isEmpty())
        return m_folder;
    const QString resources = Paths::resourceDir();
    return resources.isEmpty() ? QString() : resources + QStringLiteral("/ceviriler");
}

// Called with the lock held. The code is remembered before the file is looked
// for, so a missing or broken table is not tried again while the language stays.
void Translations::load(const QString& code)
{
    m_loadedFor = code;
    m_exact.clear();
    m_patterns.clear();
    // Turkish, English and unknown codes leave both tables empty and do not count as an attempt.
    if (!hasTable(code))
        return;
    ++m_loadAttempts;

    const QString dir = folder();
    if (dir.isEmpty())
        return;
    QFile file(dir + '/' + code + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const QJsonObject table = doc.object();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (!it.value().isString())
            return; // not a table of strings: take none of it
    }

    QHash<QString, QString> exact;
    QList<Pattern> patterns;
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QString key = it.key();
        const QString value = it.value().toString();
        // An empty value counts as untranslated: with no entry stored, the English text is shown.
        if (value.isEmpty())
            continue;
        // Builds an anchored expression in which literal parts are escaped and each slot becomes a
        // lazy group. The key "\(n) files" then matches "5 files" with "5" in group 1; the anchors
        // make the groups stretch until the whole text is covered.
        QString source = QStringLiteral("^");
        QStringList names;
        qsizetype pos = 0;
        QRegularExpressionMatchIterator found = translationSlot().globalMatch(key);
        while (found.hasNext()) {
            const QRegularExpressionMatch m = found.next();
            source += QRegularExpression::escape(key.mid(pos, m.capturedStart() - pos));
            source += QStringLiteral("(.*?)");
            names << m.captured();
            pos = m.capturedEnd();
        }
        // Keys without slots go into the hash for direct lookup; only the others cost a regex
        // match.
        if (names.isEmpty()) {
            exact.insert(key, value);
            continue;
        }
        source += QRegularExpression::escape(key.mid(pos)) + QStringLiteral("$");
        QRegularExpression regex(source, QRegularExpression::DotMatchesEverythingOption);
        if (!regex.isValid())
            continue;
        patterns.append({regex, names, value});
    }
    m_exact = std::move(exact);
    m_patterns = std::move(patterns);
}

QString Translations::translate(const QString& english, const QString& code)
{
    QMutexLocker lock(&m_lock);
    // One table is held at a time, so a change of code reads a file again, even for a language
    // used earlier.
    if (m_loadedFor != code)
        load(code);

    // Exact texts are tried before patterns, so a fixed sentence with its own entry is not caught
    // by a broader key with slots.
    const auto exact = m_exact.constFind(english);
    if (exact != m_exact.constEnd())
        return exact.value();

    // Patterns are tried in the order load appended them and the first match wins, even if a later
    // key would fit more closely.
    for (const Pattern& pattern : std::as_const(m_patterns)) {
        const QRegularExpressionMatch m = pattern.regex.match(english);
        if (!m.hasMatch())
            continue;
        // One pass over the target, so a captured value is never itself
        // taken for a slot of a later name.
        const QString& target = pattern.target;
        QString out;
        qsizetype i = 0;
        while (i < target.size()) {
            bool filled = false;
            if (target.at(i) == '\\') {
                for (qsizetype k = 0; k < pattern.names.size(); ++k) {
                    const QString& name = pattern.names.at(k);
                    // Group 0 is the whole match, so names[k] belongs to group k + 1. For "5
                    // files" and the target "\(n) Dateien", the slot's four characters are skipped
                    // and "5" is written, giving "5 Dateien".
                    if (m.hasCaptured(int(k + 1)) && QStringView(target).mid(i).startsWith(name)) {
                        out += m.captured(int(k + 1));
                        i += name.size();
                        filled = true;
                        break;
                    }
                }
            }
            // A backslash that starts no known slot is copied like any other character, so i moves
            // forward on each turn and the loop ends.
            if (!filled)
                out += target.at(i++);
        }
        return out;
    }
    return english;
}
