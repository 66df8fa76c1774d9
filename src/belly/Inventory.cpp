/*
 * Turns the belly's list of eaten items into what a page can draw. The main path runs from shown,
 * which filters and sorts, to sections, which cuts that sorted list into titled days and relies on
 * the order it was given. The selection helpers work on sets of item ids beside the list and
 * return new values, so no selection is held between calls. Sizes are read with lstat at call
 * time, while day titles and relative times are formatted by ICU through two small bridges for
 * strings and locales.
 */
#include "belly/Inventory.h"

#include "belly/BellyTime.h"
#include "base/Formats.h"
#include "base/Lang.h"
#include "base/Plural.h"

#include <QCollator>
#include <QHash>
#include <QFile>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Inventory {

namespace {

// Copies the UTF-16 units straight across. The length is passed because an ICU buffer need not end
// in a zero.
QString fromIcu(const icu::UnicodeString& text)
{
    static_assert(sizeof(UChar) == sizeof(QChar));
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}


// ICU takes the language_COUNTRY form that QLocale::name gives, such as tr_TR, so ICU's texts
// follow the interface language and not the system's.
icu::Locale icuLocale()
{
    return icu::Locale(Lang::locale().name().toLatin1().constData());
}

// The extension of the last path component, lower-cased; a name that only
// starts with a dot (".profile") has none.
QString extension(const QString& path)
{
    // Trailing slashes go first, or a folder path would leave an empty last component:
    // "/x/Foo.app/" becomes "Foo.app" and gives "app".
    QString name = path;
    while (name.endsWith('/'))
        name.chop(1);
    name = name.mid(name.lastIndexOf('/') + 1);
    const int dot = name.lastIndexOf('.');
    // Covers both no dot (-1) and a leading dot (0). With several dots the last one counts, so
    // "a.tar.gz" gives "gz".
    if (dot <= 0)
        return {};
    return name.mid(dot + 1).toLower();
}

bool lstatOf(const QString& path, struct stat& info)
{
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

// Written out by hand, so a new enum case must be added here too; kinds() walks this list and
// would otherwise leave it out.
QList<Kind> allKinds() { return {Kind::all, Kind::image, Kind::doc, Kind::app, Kind::other}; }

QList<Order> allOrders() { return {Order::newest, Order::oldest, Order::name, Order::size}; }

// These texts stay the same whatever the interface language is; label() gives the translated ones.
QString rawValue(Kind kind)
{
    switch (kind) {
    case Kind::all: return QStringLiteral("Hepsi");
    case Kind::image: return QStringLiteral("Görsel");
    case Kind::doc: return QStringLiteral("Belge");
    case Kind::app: return QStringLiteral("Uygulama");
    case Kind::other: return QStringLiteral("Diğer");
    }
    // Reached only by a value outside the enum, since the cases above return for every named one.
    return {};
}

QString rawValue(Order order)
{
    switch (order) {
    case Order::newest: return QStringLiteral("En yeni");
    case Order::oldest: return QStringLiteral("En eski");
    case Order::name: return QStringLiteral("Ada göre");
    case Order::size: return QStringLiteral("Boyuta göre");
    }
    return {};
}

QString label(Kind kind)
{
    switch (kind) {
    case Kind::all: return L("Hepsi", "All");
    case Kind::image: return L("Görsel", "Images");
    case Kind::doc: return L("Belge", "Docs");
    case Kind::app: return L("Uygulama", "Apps");
    case Kind::other: return L("Diğer", "Other");
    }
    return {};
}

QString label(Order order)
{
    switch (order) {
    case Order::newest: return L("En yeni", "Newest");
    case Order::oldest: return L("En eski", "Oldest");
    case Order::name: return L("Ada göre", "By name");
    case Order::size: return L("Boyuta göre", "By size");
    }
    return {};
}

// Judged by the path the item came from, not by its stored place, so moving it into a slot cannot
// change its kind. The contents are not read, and a missing or unknown extension ends as other.
Kind kindOf(const EatenFile& file)
{
    static const QSet<QString> images = {"png", "jpg", "jpeg", "heic", "gif", "webp", "tiff",
                                         "bmp", "svg", "mov", "mp4", "m4v"};
    static const QSet<QString> docs = {"pdf", "doc", "docx", "txt", "md", "rtf", "pages",
                                       "xls", "xlsx", "csv", "numbers", "ppt", "pptx", "key"};
    const QString ext = extension(file.path);
    if (images.contains(ext))
        return Kind::image;
    if (docs.contains(ext))
        return Kind::doc;
    if (ext == QLatin1String("app"))
        return Kind::app;
    return Kind::other;
}

qint64 size(const EatenFile& file)
{
    // lstat: the entry itself, so a folder is not walked and a link is not followed.
    struct stat info {};
    if (!lstatOf(file.location(), info))
        return 0;
    return qint64(info.st_size);
}

QString sizeText(const EatenFile& file)
{
    // A trailing slash settles it without touching the disk, so such an item still reads as a
    // folder when it cannot be reached. Other paths are asked through lstat, and a link to a
    // folder is therefore shown with its own byte size.
    const QString location = file.location();
    if (location.endsWith('/'))
        return L("klasör", "folder");
    struct stat info {};
    if (lstatOf(location, info) && S_ISDIR(info.st_mode))
        return L("klasör", "folder");
    return bytesText(size(file), false);
}

QList<EatenFile> shown(const QList<EatenFile>& files, Kind kind, const QString& query, Order order)
{
    const QLocale locale = Lang::locale();
    const QString needle = locale.toLower(query);
    QList<EatenFile> out;
    out.reserve(files.size());
    for (const EatenFile& file : files) {
        if (kind != Kind::all && kindOf(file) != kind)
            continue;
        if (!query.isEmpty() && !locale.toLower(file.name()).contains(needle))
            continue;
        out << file;
    }

    // The sorts are stable, so items that compare equal, such as those of one eating with the same
    // eatenAt, keep the order they had in `files`.
    switch (order) {
    case Order::newest:
        std::stable_sort(out.begin(), out.end(),
                         [](const EatenFile& a, const EatenFile& b) { return a.eatenAt > b.eatenAt; });
        break;
    case Order::oldest:
        std::stable_sort(out.begin(), out.end(),
                         [](const EatenFile& a, const EatenFile& b) { return a.eatenAt < b.eatenAt; });
        break;
    case Order::name: {
        QCollator collator(locale);
        // Digits compare as numbers, so "file2" comes before "file10".
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(out.begin(), out.end(), [&collator](const EatenFile& a, const EatenFile& b) {
            return collator.compare(a.name(), b.name()) < 0;
        });
        break;
    }
    case Order::size: {
        // Read each size once: the comparison runs n log n times.
        QList<QPair<qint64, EatenFile>> sized;
        sized.reserve(out.size());
        for (const EatenFile& file : out)
            sized.append({size(file), file});
        std::stable_sort(sized.begin(), sized.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        out.clear();
        for (const auto& entry : sized)
            out << entry.second;
        break;
    }
    }
    return out;
}

// Needs `shown` sorted by date for the date orders, because an item is compared only with the last
// section; unsorted input would give the same day several sections.
QList<DaySection> sections(const QList<EatenFile>& shown, Order order, const QDateTime& now)
{
    // These orders mix the days, so day titles would make no sense. An empty list gives no section
    // at all, not an empty one.
    if (order == Order::name || order == Order::size) {
        if (shown.isEmpty())
            return {};
        return {DaySection{QString(), shown}};
    }
    // Both days are taken from the one `now`, so a redraw around midnight cannot mix two ideas of
    // today.
    const QDate today = now.toLocalTime().date();
    const QDate yesterday = today.addDays(-1);
    // Formatters and local-time conversions are dear: one title per day and
    // one conversion per drop (the items of one eating share its moment).
    QHash<QDate, QString> titles;
    QHash<double, QDateTime> moments;
    QList<DaySection> out;
    for (const EatenFile& file : shown) {
        // operator[] puts in an invalid QDateTime for a new moment, and that marks it as not yet
        // converted. The empty title below serves the same way for a new day.
        QDateTime& eaten = moments[file.eatenAt];
        if (!eaten.isValid())
            eaten = BellyTime::toDate(file.eatenAt).toLocalTime();
        const QDate day = eaten.date();
        QString& title = titles[day];
        if (title.isEmpty()) {
            if (day == today)
                title = L("Bugün", "Today");
            else if (day == yesterday)
                title = L("Dün", "Yesterday");
            else
                title = dayFormat(eaten);
        }
        // Consecutive items with the same title share a section. Three items dated today, today
        // and yesterday give two sections, with two files and one.
        if (!out.isEmpty() && out.last().title == title)
            out.last().files << file;
        else
            out << DaySection{title, {file}};
    }
    return out;
}

QString dayFormat(const QDateTime& date)
{
    const icu::Locale locale = icuLocale();
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString pattern;
    // Turkish has a fixed pattern, day before month before weekday. For the other languages ICU is
    // given only the wanted fields and picks their order and punctuation for the locale.
    if (Lang::code() == QLatin1String("tr")) {
        pattern = icu::UnicodeString(u"d MMMM EEEE");
    } else {
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_SUCCESS(status) && generator)
            pattern = generator->getBestPattern(icu::UnicodeString(u"EEEEMMMMd"), status);
        if (U_FAILURE(status) || pattern.isEmpty()) {
            // ICU calls do nothing when handed a failed status, so it must be reset here or the
            // formatter below would fail as well.
            status = U_ZERO_ERROR;
            pattern = icu::UnicodeString(u"EEEE, MMMM d");
        }
    }
    // The day as Qt's local time sees it (the sections are cut by it),
    // formatted at noon UTC so that ICU's own idea of the zone cannot move it.
    const QDate day = date.toLocalTime().date();
    icu::SimpleDateFormat format(pattern, locale, status);
    // Without a formatter the title is still a readable day, such as 2024-05-03.
    if (U_FAILURE(status))
        return day.toString(Qt::ISODate);
    // Must match the UTC noon below. An item eaten at 00:30 local time in UTC+3 belongs to the
    // previous day in UTC; taking the local day first and formatting its noon in GMT keeps the
    // right date.
    format.setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString out;
    format.format(UDate(QDateTime(day, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QList<Kind> kinds(const QList<EatenFile>& files)
{
    QSet<Kind> present;
    for (const EatenFile& file : files)
        present.insert(kindOf(file));
    // `all` leads even when there are no files, so the result is never empty. The rest follow the
    // order of allKinds(), not the order in which the files were met.
    QList<Kind> out{Kind::all};
    for (Kind kind : allKinds()) {
        if (kind != Kind::all && present.contains(kind))
            out << kind;
    }
    return out;
}

QString countBadge(const QList<EatenFile>& files)
{
    // Reads the disk once per item. Folders add only their own entry's size, and unreadable items
    // add 0 but are still counted.
    qint64 total = 0;
    for (const EatenFile& file : files)
        total += size(file);
    const qsizetype n = files.size();
    const QStringList values{QString::number(n)};
    return Plural::pick(n, L("\\(n) dosya", "\\(n) file", values), L("\\(n) dosya", "\\(n) files", values))
           + QStringLiteral(" · ") + bytesText(total, false);
}

// Walks `files`, not the set, so the result has the list's order and ids that no longer exist are
// passed over.
QList<EatenFile> pickedFiles(const QList<EatenFile>& files, const QSet<QString>& picked)
{
    QList<EatenFile> out;
    for (const EatenFile& file : files) {
        if (picked.contains(file.id()))
            out << file;
    }
    return out;
}

QSet<QString> pruned(const QSet<QString>& picked, const QList<EatenFile>& files)
{
    QSet<QString> ids;
    for (const EatenFile& file : files)
        ids.insert(file.id());
    return picked & ids;
}

// True for an empty list, as std::all_of is. toggledAll then takes its remove branch but has
// nothing to loop over, so the selection stays as it was.
bool allShownPicked(const QList<EatenFile>& shown, const QSet<QString>& picked)
{
    return std::all_of(shown.begin(), shown.end(),
                       [&picked](const EatenFile& file) { return picked.contains(file.id()); });
}

QSet<QString> toggledAll(const QList<EatenFile>& shown, const QSet<QString>& picked)
{
    QSet<QString> out = picked;
    // Decided once before the loop, so one call either adds or removes. With a and b shown and a
    // and c picked, the first call gives a, b, c and the second leaves only c, which is not shown.
    const bool remove = allShownPicked(shown, picked);
    for (const EatenFile& file : shown) {
        if (remove)
            out.remove(file.id());
        else
            out.insert(file.id());
    }
    return out;
}

QString spitTitle(int count)
{
    // One item has its own wording without a number; every other count, 0 included, is written
    // out.
    if (count == 1)
        return L("Tükür", "Spit");
    return L("\\(n) dosyayı tükür", "Spit \\(n) files", {QString::number(count)});
}

QString historyTitle(const Bite& bite)
{
    const qsizetype n = bite.names.size();
    const QStringList values{QString::number(n)};
    // Only "ye" reads as eaten; any other kind gets the spat-out text.
    const bool eating = bite.kind == QLatin1String("ye");
    if (eating)
        return Plural::pick(n, L("\\(n) dosya yendi", "\\(n) file eaten", values),
                            L("\\(n) dosya yendi", "\\(n) files eaten", values));
    return Plural::pick(n, L("\\(n) dosya tükürüldü", "\\(n) file spat out", values),
                        L("\\(n) dosya tükürüldü", "\\(n) files spat out", values));
}

QString historySummary(const Bite& bite)
{
    // mid() stops at the end of the list, so one name stands alone and no names give an empty
    // text. Five names give the first two and then "and 3 more".
    const QString head = bite.names.mid(0, 2).join(QStringLiteral(", "));
    if (bite.names.size() < 3)
        return head;
    return head + L(" ve \\(n) dosya daha", " and \\(n) more", {QString::number(bite.names.size() - 2)});
}

// Picks the largest unit that fits and formats its whole count, negative for the past. Months and
// days come from the calendar, hours and below from elapsed seconds. An unusable date or an ICU
// failure gives an empty text.
QString relativeTime(double date, const QDateTime& now)
{
    if (!std::isfinite(date))
        return {};
    const QDateTime then = BellyTime::toDate(date).toLocalTime();
    const QDateTime here = now.toLocalTime();
    // Division drops the part below a second in either direction, so 900 ms ago counts as 0 and
    // reads as now.
    const qint64 seconds = (then.toMSecsSinceEpoch() - here.toMSecsSinceEpoch()) / 1000;
    const int sign = seconds < 0 ? -1 : 1;
    const qint64 magnitude = seconds < 0 ? -seconds : seconds;

    // Whole calendar months and days between the two moments, counted from
    // the earlier, so a day across a clock change is still one day.
    const QDateTime& earlier = seconds < 0 ? then : here;
    const QDateTime& later = seconds < 0 ? here : then;
    qint64 months = qint64(later.date().year() - earlier.date().year()) * 12
                    + (later.date().month() - earlier.date().month());
    // The year and month difference counts borders crossed, so one is taken back if the last month
    // is not complete. From 20 December to 5 January gives 12 - 11 = 1, but 20 January is later
    // than the 5th, so 0 months; the 16 days then become 2 weeks.
    if (months > 0 && earlier.addMonths(int(months)) > later)
        --months;
    qint64 days = earlier.date().daysTo(later.date());
    // The same correction for days: from the 10th at 15:00 to the 12th at 09:00 crosses two
    // midnights but is one full day.
    if (days > 0 && earlier.addDays(days) > later)
        --days;

    // Tested from the largest unit down, and the divisions round down: 90 seconds is 1 minute and
    // 13 months is 1 year.
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    qint64 value = magnitude;
    if (months >= 12) {
        unit = UDAT_REL_UNIT_YEAR;
        value = months / 12;
    } else if (months >= 1) {
        unit = UDAT_REL_UNIT_MONTH;
        value = months;
    } else if (days >= 7) {
        unit = UDAT_REL_UNIT_WEEK;
        value = days / 7;
    } else if (days >= 1) {
        unit = UDAT_REL_UNIT_DAY;
        value = days;
    } else if (magnitude >= 3600) {
        unit = UDAT_REL_UNIT_HOUR;
        value = magnitude / 3600;
    } else if (magnitude >= 60) {
        unit = UDAT_REL_UNIT_MINUTE;
        value = magnitude / 60;
    }

    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icuLocale(), nullptr, UDAT_STYLE_SHORT,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString out;
    // Only the seconds branch can be 0 here, as the larger units are chosen only from 1 up.
    if (value == 0)
        formatter.format(0.0, UDAT_REL_UNIT_SECOND, out, status); // "now", not "in 0 sec."
    else
        formatter.formatNumeric(double(sign * value), unit, out, status);
    if (U_FAILURE(status))
        return {};
    return fromIcu(out);
}

int bobDelayTenths(const QString& id)
{
    // FNV-1a over the UTF-16 units, then a final mix so the low digits
    // spread too: the same id gets the same phase in every run.
    quint32 hash = 2166136261u;
    for (QChar c : id) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    hash *= 0xc2b2ae35u;
    hash ^= hash >> 16;
    // The remainder is taken while the value is unsigned, so it cannot be negative.
    return int(hash % 10u);
}

} // namespace Inventory
