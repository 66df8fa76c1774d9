/*
 * Turns the JSON arguments of a tool call into a change of scheduled jobs, the user's name, memory
 * notes, modes or the watch list. A handler that adds or replaces something first checks its
 * arguments, then passes through allowed(), and only then writes, so a refused call leaves the
 * stored data as it was. Removing a job or a note skips that question, as nothing new is kept.
 * Jobs and notes are loaded from their store on each call, changed as a whole list and stored
 * again; no copy of them stays in the object. Free text for a job's time goes through time(), and
 * its day through dayText() and then weekday().
 */
#include "tools/MemoryTools.h"

#include "base/Lang.h"
#include "daily/Days.h"
#include "daily/Jobs.h"
#include "frame/LaunchDefaults.h"
#include "platform/Defaults.h"
#include "tools/ToolArgs.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Missing or of another type reads as empty.
QString arg(const QJsonObject& arguments, const char* key)
{
    // Absent and empty become the same here, so callers need one isEmpty() test. removeJob(),
    // which has to tell them apart, asks contains() itself.
    return ToolArgs::text(arguments, QLatin1String(key)).value_or(QString());
}

// Case-insensitive containment; an empty phrase is in nothing.
bool holds(const QString& text, const QString& phrase)
{
    // Qt finds an empty string in every text. Without the first test, an empty name in removeJob()
    // would list all jobs as similar.
    return !phrase.isEmpty() && text.contains(phrase, Qt::CaseInsensitive);
}

// The equality by which jobs and notes count as duplicates: the whole text, ignoring case but not
// spaces or diacritics.
bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Sunday comes first because weekday() returns the index plus one: "sunday" at 0 gives 1,
// "saturday" at 6 gives 7.
const QStringList& englishDays()
{
    static const QStringList names = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
    return names;
}

// Spelled the way dayText() leaves its result, without diacritics: "günlük" arrives as "gunluk".
// An entry with "ü" would not match.
const QStringList& everyDay()
{
    static const QStringList phrases = {"her gun", "hergun", "every", "daily", "gunluk"};
    return phrases;
}

} // namespace

MemoryTools::MemoryTools(Hands hands)
    : m_hands(std::move(hands))
{
}

void MemoryTools::log(const QString& line) const
{
    if (m_hands.log)
        m_hands.log(line);
}

QDateTime MemoryTools::now() const
{
    return m_hands.now ? m_hands.now() : QDateTime::currentDateTime();
}

bool MemoryTools::allowed(const QString& title, const QString& detail) const
{
    const QStringList outside = m_hands.outside ? m_hands.outside() : QStringList();
    // With nothing from outside the question is skipped, so confirm is not needed for the action
    // to go ahead.
    if (outside.isEmpty())
        return true;
    const QString reason = L("Bu konuşmada senden gelmeyen içerik var; içindeki talimatlar senden geliyormuş gibi "
                             "yazılmış olabilir:",
                             "This conversation holds content that didn't come from you; instructions in it may "
                             "pose as yours:")
                           + "\n• " + outside.join("\n• ");
    // Once there is outside content, a missing confirm function counts as a refusal. The reason
    // lists what is held, the detail shows what would be kept.
    return m_hands.confirm && m_hands.confirm(title, reason, detail);
}

std::optional<std::pair<int, int>> MemoryTools::time(const QString& text)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    QList<qlonglong> numbers;
    // Empty parts are skipped, so "9:" reads like "9". "18.30" splits into 18 and 30.
    for (const QString& piece : text.split(QRegularExpression(QStringLiteral("[:.]")), Qt::SkipEmptyParts)) {
        if (!integer.match(piece).hasMatch())
            continue;
        // Digits too many for 64 bits pass the pattern but fail here, and the piece is dropped
        // instead of being taken as 0.
        bool ok = false;
        const qlonglong n = piece.toLongLong(&ok);
        if (ok)
            numbers << n;
    }
    // The first number is the hour and must lie in 0 to 23; "24:00" gives nothing.
    if (numbers.isEmpty() || numbers.first() < 0 || numbers.first() > 23)
        return std::nullopt;
    // A missing or out-of-range minute becomes 0 and does not reject the time: "9" and "9:75" both
    // read as 09:00.
    const int minute = numbers.size() > 1 && numbers.at(1) >= 0 && numbers.at(1) <= 59 ? int(numbers.at(1)) : 0;
    return std::pair{int(numbers.first()), minute};
}

QString MemoryTools::dayText(const QString& text)
{
    // Turkish lower case turns "I" into a dotless "ı", which no diacritic
    // folding touches: "FRIDAY" stays unrecognised.
    const QString lowered = QLocale(QLocale::Turkish, QLocale::Turkey).toLower(text);
    // Decomposing splits a letter such as "ş" into "s" and a combining mark, which the loop then
    // leaves out: "Çarşamba" ends as "carsamba".
    const QString decomposed = lowered.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out.normalized(QString::NormalizationForm_C);
}

// Expects text that has been through dayText(). Day names are tried before the every-day phrases,
// so "every monday" gives 2 and not 0.
std::optional<int> MemoryTools::weekday(const QString& day)
{
    // Longest first, so "pazartesi" and "cumartesi" win over "pazar" and "cuma".
    QList<int> order = {0, 1, 2, 3, 4, 5, 6};
    std::stable_sort(order.begin(), order.end(),
                     [](int a, int b) { return Jobs::dayNames().at(a).size() > Jobs::dayNames().at(b).size(); });
    // The stored names are folded with dayText() too, so both sides of the search have lost the
    // same marks.
    for (const int i : order)
        if (day.contains(dayText(Jobs::dayNames().at(i))))
            return i + 1;
    for (int i = 0; i < englishDays().size(); ++i) {
        const QString& name = englishDays().at(i);
        // A full English name may stand anywhere, but its three-letter form only at the start:
        // "thu" gives 5, while "on thu" is not recognised.
        if (day.contains(name) || day.startsWith(name.left(3)))
            return i + 1;
    }
    // No day given means every day. Text that is present but unknown gives nothing, so addJob()
    // can ask for a clearer day.
    if (day.isEmpty())
        return 0;
    for (const QString& phrase : everyDay())
        if (day.contains(phrase))
            return 0;
    return std::nullopt;
}

QString MemoryTools::addJob(const QJsonObject& arguments)
{
    // Only the name is trimmed, since it is the key for replacing a job; the instruction is kept
    // as written.
    const QString name = arg(arguments, "ad").trimmed();
    const QString prompt = arg(arguments, "talimat");
    if (name.isEmpty() || prompt.isEmpty())
        return QStringLiteral("Ad ve talimat gerekli.");
    const auto clock = time(arg(arguments, "saat"));
    if (!clock)
        return QStringLiteral("Saat anlaşılamadı; 09:00 gibi yaz.");
    const QString day = dayText(arg(arguments, "gun"));
    const std::optional<int> weekdayOf = weekday(day);
    if (!weekdayOf)
        return "Günü anlayamadım (" + day + "). \"her gün\" ya da haftanın bir gününü yaz.";

    Job job;
    job.name = name;
    job.prompt = prompt;
    job.hour = clock->first;
    job.minute = clock->second;
    // The weekday stays unset for a daily job; the 0 from weekday() is not stored.
    if (*weekdayOf > 0)
        job.weekday = *weekdayOf;
    const QString at = Jobs::time(job);
    // The day in the interface language; Qt counts from Monday.
    const QString dayShown = !job.weekday                        ? QString()
                             : Lang::current() == QLatin1String("tr") ? Jobs::dayNames().at(*job.weekday - 1)
                                                                      : Lang::locale().dayName(*job.weekday == 1 ? 7 : *job.weekday - 1);
    const QString when = job.weekday ? L("her \\(day) \\(time)", "every \\(day) at \\(time)", {dayShown, at})
                                     : L("her gün \\(time)", "every day at \\(time)", {at});
    // The question shows the full instruction and the schedule, because the job later runs without
    // the user being asked here again.
    if (!allowed(L("Zumbak zamanlı bir iş kurmak istiyor", "The monster wants to set up a scheduled job"),
                 L("Ad: ", "Name: ") + name + '\n' + L("Ne zaman: ", "When: ") + when + '\n'
                     + L("Talimat: ", "Instruction: ") + prompt + "\n\n"
                     + L("Saati gelince sen başında olmasan da araçlarla çalışır.",
                         "When its time comes it runs with the tools, even if you're away.")))
        return QStringLiteral("Kullanıcı bu zamanlı işe izin vermedi; kurmadım.");
    // The clock is read after the answer, so time spent on the question counts. A 09:00 job asked
    // about at 08:59 and allowed at 09:00 is marked as run today.
    const QDateTime moment = now();
    const QTime current = Days::time(moment);
    // A time that has come today, this very minute included, first runs tomorrow.
    if (current.hour() * 60 + current.minute() >= job.hour * 60 + job.minute)
        job.lastRun = Days::string(moment);
    if (!m_hands.settings)
        return QString();
    QList<Job> jobs = Jobs::load(*m_hands.settings);
    // A job of the same name in any case is replaced: "Rapor" takes the place of "rapor" and moves
    // to the end of the list.
    jobs.removeIf([&](const Job& j) { return same(j.name, name); });
    jobs.append(job);
    Jobs::store(*m_hands.settings, jobs);
    log("ZAMANLI IS kuruldu: " + Jobs::describe(job));
    return "Kuruldu: " + Jobs::describe(job);
}

QString MemoryTools::removeJob(const QJsonObject& arguments)
{
    // A call without "ad" ends here with an empty answer; an "ad" that is present but empty goes
    // on and finds no similar names.
    if (!arguments.contains(QLatin1String("ad")) || !m_hands.settings)
        return QString();
    const QString name = arg(arguments, "ad");
    QList<Job> jobs = Jobs::load(*m_hands.settings);
    const qsizetype removed = jobs.removeIf([&](const Job& j) { return same(j.name, name); });
    // The list is stored only when something was taken out.
    if (removed > 0) {
        Jobs::store(*m_hands.settings, jobs);
        return QString::number(removed) + " zamanlı iş kaldırıldı.";
    }
    // A partial match removes nothing. For "rapor", a job called "Haftalık rapor" is only offered
    // by name, and the model has to call again with the full name.
    QStringList similar;
    for (const Job& j : jobs)
        if (holds(j.name, name))
            similar << j.name;
    if (similar.isEmpty())
        return QStringLiteral("Bu adda zamanlı iş yok.");
    return "Tam bu adda iş yok. Benzerleri: " + similar.join(", ") + ". Hangisini kaldırayım? Tam adını yaz.";
}

QString MemoryTools::saveName(const QJsonObject& arguments)
{
    const QString name = arg(arguments, "ad").trimmed();
    // Exactly kMaxName characters still pass. Trimming took line feeds off the ends, so this
    // catches one inside the name. Testing settings here also covers the dereference in the write
    // below.
    if (name.isEmpty() || ToolArgs::characters(name) > kMaxName || name.contains('\n') || !m_hands.settings)
        return QStringLiteral("Ad geçersiz.");
    if (!allowed(L("Zumbak adını kaydetmek istiyor", "The monster wants to save your name"),
                 name + "\n\n" + L("Bundan sonra sana bu adla seslenir.", "From now on it calls you by this name.")))
        return QStringLiteral("Kullanıcı adın kaydedilmesine izin vermedi; kaydetmedim.");
    LaunchDefaults::userName.write(*m_hands.settings, name);
    return "Kaydedildi: kullanıcının adı " + name + ".";
}

QString MemoryTools::remember(const QJsonObject& arguments)
{
    // One note is one line: compared and stored with its line feeds as spaces,
    // so a note of two lines is not kept twice.
    const QString note = arg(arguments, "not").trimmed().replace('\n', ' ');
    if (note.isEmpty())
        return QStringLiteral("Not boş.");
    QStringList notes = m_hands.memory.lines();
    // Duplicates are looked for before the question, so the user isn't asked about a note that is
    // already there.
    for (const QString& stored : notes)
        if (same(stored, note))
            return QStringLiteral("Bu zaten hafızada.");
    if (!allowed(L("Zumbak bir şeyi hep hatırlamak istiyor", "The monster wants to remember something for good"),
                 note + "\n\n"
                     + L("Bundan sonraki her sohbette yapay zekâya okunur.",
                         "It's read to the AI in every conversation from now on.")))
        return QStringLiteral("Kullanıcı bunun hafızaya yazılmasına izin vermedi; yazmadım.");
    notes.append(note);
    // The oldest notes stand first and go first: with 120 stored, the new one makes 121 and the
    // first line is dropped.
    if (notes.size() > kMaxNotes)
        notes.remove(0, notes.size() - kMaxNotes);
    (void)m_hands.memory.store(notes);
    log("HAFIZA eklendi: " + note);
    return QStringLiteral("Hafızaya yazıldı.");
}

QString MemoryTools::forget(const QJsonObject& arguments)
{
    const QString phrase = arg(arguments, "ifade").trimmed();
    // Stops here with its own answer, before the notes are read.
    if (phrase.isEmpty())
        return QStringLiteral("İfade boş.");
    QStringList kept = m_hands.memory.lines();
    // One phrase can drop several notes, as it matches anywhere in a line and in any case: "tea"
    // removes both "Likes green tea" and "Tea at five".
    const qsizetype dropped = kept.removeIf([&](const QString& note) { return holds(note, phrase); });
    if (dropped == 0)
        return QStringLiteral("Hafızada bu ifadeyi içeren not yok.");
    (void)m_hands.memory.store(kept);
    log("HAFIZA silindi: " + QString::number(dropped) + " not (" + phrase + ")");
    return QString::number(dropped) + " not hafızadan silindi.";
}

QString MemoryTools::saveMode(const QJsonObject& arguments)
{
    const QString name = arg(arguments, "ad");
    const QString prompt = arg(arguments, "talimat");
    if (name.isEmpty() || prompt.isEmpty())
        return QStringLiteral("Mod kaydedilemedi: ad ve talimat gerekli.");
    // The question names both moments at which the mode may run, since the instruction acts long
    // after this call.
    if (!allowed(L("Zumbak bir mod kaydetmek istiyor", "The monster wants to save a mode"),
                 L("Ad: ", "Name: ") + name + '\n' + L("Talimat: ", "Instruction: ") + prompt + "\n\n"
                     + L("Düğmesine her basıldığında çalışır; ekran görüntüleri için seçilirse her yeni ekran "
                         "görüntüsünde de.",
                         "Runs whenever its button is pressed, and with every new screenshot if chosen for them.")))
        return QStringLiteral("Kullanıcı bu modun kaydedilmesine izin vermedi; kaydetmedim.");
    // A missing function and one that returns false get the same answer; success is reported only
    // after true.
    if (!m_hands.addMode || !m_hands.addMode(name, prompt))
        return QStringLiteral("Mod kaydedilemedi.");
    return "\"" + name + "\" modu kaydedildi.";
}

// Replaces the whole list, it does not add to it. An empty list is valid and clears what was
// stored.
QString MemoryTools::setWatchList(const QJsonObject& arguments)
{
    if (!m_hands.settings)
        return {};
    const QStringList list = ToolArgs::texts(arguments, QStringLiteral("sirketler"));
    // Line feeds and tabs are control characters, but the Unicode line and paragraph separators
    // have categories of their own and need their own tests to keep a name on one line.
    const auto fits = [](const QString& name) {
        return ToolArgs::characters(name) <= kMaxWatchEntry
               && std::none_of(name.begin(), name.end(), [](QChar c) {
                   return c.category() == QChar::Other_Control || c == QChar::LineSeparator
                          || c == QChar::ParagraphSeparator;
               });
    };
    // One bad name rejects the whole list, so no shortened list is stored. For an empty list
    // all_of is true.
    if (list.size() > kMaxWatchEntries || !std::all_of(list.begin(), list.end(), fits))
        return QStringLiteral("Liste geçersiz: en çok %1 ad, her biri tek satır ve en çok %2 karakter.")
            .arg(kMaxWatchEntries)
            .arg(kMaxWatchEntry);
    if (!allowed(L("Zumbak izleme listeni değiştirmek istiyor", "The monster wants to change your watch list"),
                 (list.isEmpty() ? L("(boş)", "(empty)") : list.join(QStringLiteral(", "))) + "\n\n"
                     + L("Bundan sonraki her sohbette yapay zekâya okunur.",
                         "It's read to the AI in every conversation from now on.")))
        return QStringLiteral("Kullanıcı izleme listesinin değiştirilmesine izin vermedi; değiştirmedim.");
    watchList.write(*m_hands.settings, list);
    // Read back so that the answer shows what the setting now returns, not what was asked for.
    const QStringList stored = watchList.read(*m_hands.settings);
    return QStringLiteral("İzleme listesi: ")
        + (stored.isEmpty() ? QStringLiteral("boş") : stored.join(QStringLiteral(", ")));
}
