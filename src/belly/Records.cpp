/*
 * Writes the belly's records as JSON text and reads them back. Each record's appendJson builds its
 * object through the BellyJson writers, which append to one shared byte array, and its fromJson
 * picks the fields out with small typed readers. Reading is strict: a missing or mistyped required
 * field gives no record instead of one filled with defaults. parseArray does the outer step,
 * turning file bytes into an array whose elements the fromJson functions can take.
 */
#include "Bite.h"
#include "BellyTime.h"
#include "EatenFile.h"
#include "Move.h"
#include "BellyJson.h"
#include "platform/Json.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QJsonArray>
#include <QLocale>

#include <cmath>

double BellyTime::now()
{
    return fromDate(QDateTime::currentDateTimeUtc());
}

namespace {

// Integers only: a fractional or huge number is not a position.
std::optional<int> intField(const QJsonObject& o, const char* key, bool* bad)
{
    // Absent and null both mean no position and are not errors.
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // A value that is not a number becomes NaN, which the test below also refuses. The 1e9 limit
    // keeps the cast inside int's range: 12.0 gives 12, while 12.5 sets `bad`. The flag is only
    // ever set here, so one flag can serve several fields.
    const double d = v.toDouble(NAN);
    if (!v.isDouble() || std::floor(d) != d || std::abs(d) > 1e9) {
        *bad = true;
        return std::nullopt;
    }
    return int(d);
}

std::optional<double> dateField(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return std::nullopt;
    return v.toDouble();
}

std::optional<QString> stringField(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

std::optional<QStringList> stringsField(const QJsonObject& o, const char* key)
{
    return jsonStringList(o.value(QLatin1String(key)));
}

} // namespace

// The part after the last slash, or the whole path when there is none.
QString EatenFile::name() const
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

void EatenFile::appendJson(QByteArray& out) const
{
    // path and eatenAt are always written, so each optional field after them can begin with its
    // own comma.
    out += "{\"path\":";
    BellyJson::appendString(out, path);
    out += ",\"eatenAt\":";
    BellyJson::appendNumber(out, eatenAt);
    if (storedPath) {
        out += ",\"storedPath\":";
        BellyJson::appendString(out, *storedPath);
    }
    if (deskX) {
        out += ",\"deskX\":";
        BellyJson::appendNumber(out, *deskX);
    }
    if (deskY) {
        out += ",\"deskY\":";
        BellyJson::appendNumber(out, *deskY);
    }
    // Written only when true; fromJson reads a missing key as false.
    if (adopted)
        out += ",\"adopted\":true";
    out += '}';
}

std::optional<EatenFile> EatenFile::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto path = stringField(o, "path");
    const auto eatenAt = dateField(o, "eatenAt");
    if (!path || !eatenAt)
        return std::nullopt;
    EatenFile f;
    f.path = *path;
    f.eatenAt = *eatenAt;
    // An absent key means the item was hidden where it lies, but a present key must hold a string.
    // Ignoring a bad one would make location() point at the original path, so the whole record is
    // refused.
    if (o.contains("storedPath")) {
        const auto stored = stringField(o, "storedPath");
        if (!stored)
            return std::nullopt;
        f.storedPath = stored;
    }
    bool bad = false;
    f.deskX = intField(o, "deskX", &bad);
    f.deskY = intField(o, "deskY", &bad);
    if (bad)
        return std::nullopt;
    if (o.contains("adopted")) {
        if (!o.value("adopted").isBool())
            return std::nullopt;
        f.adopted = o.value("adopted").toBool();
    }
    return f;
}

void Bite::appendJson(QByteArray& out) const
{
    BellyJson::appendObject(out, {{"id", id},
                                  {"date", date},
                                  {"kind", kind},
                                  {"names", QJsonArray::fromStringList(names)},
                                  {"ids", QJsonArray::fromStringList(ids)}});
}

// All five fields are required. The braces at the end fill Bite by position, so they must follow
// the order of its members.
std::optional<Bite> Bite::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto id = stringField(o, "id");
    const auto date = dateField(o, "date");
    const auto kind = stringField(o, "kind");
    const auto names = stringsField(o, "names");
    const auto ids = stringsField(o, "ids");
    if (!id || !date || !kind || !names || !ids)
        return std::nullopt;
    return Bite{*id, *date, *kind, *names, *ids};
}

void Move::appendJson(QByteArray& out) const
{
    // The four required fields come first and the optionals are added in a fixed order, which
    // keeps the text the same for equal moves.
    BellyJson::Fields o{{"date", date}, {"kind", kind}, {"from", from}, {"to", to}};
    if (deskX)
        o.append({"deskX", *deskX});
    if (deskY)
        o.append({"deskY", *deskY});
    if (createdDir)
        o.append({"createdDir", *createdDir});
    if (pending)
        o.append({"pending", true});
    BellyJson::appendObject(out, o);
}

// Unreadable required fields, positions or createdDir refuse the move. pending is the exception: a
// present value other than false, even null or 0, counts as true.
std::optional<Move> Move::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto date = dateField(o, "date");
    const auto kind = stringField(o, "kind");
    const auto from = stringField(o, "from");
    const auto to = stringField(o, "to");
    if (!date || !kind || !from || !to)
        return std::nullopt;
    Move m;
    m.date = *date;
    m.kind = *kind;
    m.from = *from;
    m.to = *to;
    bool bad = false;
    m.deskX = intField(o, "deskX", &bad);
    m.deskY = intField(o, "deskY", &bad);
    if (bad)
        return std::nullopt;
    if (o.contains("createdDir")) {
        m.createdDir = stringField(o, "createdDir");
        if (!m.createdDir)
            return std::nullopt;
    }
    // Read as pending unless plainly false: an intent is never taken for a done move.
    m.pending = o.contains("pending") && o.value("pending") != QJsonValue(false);
    return m;
}

// The same text QJsonDocument writes for a string: quotes, backslashes and
// control characters escaped, everything else as UTF-8.
void BellyJson::appendString(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    const char* p = utf8.constData();
    const char* const end = p + utf8.size();
    // `run` marks the start of bytes not yet copied, so plain stretches go out in one piece. For
    // a"b the loop copies a, writes the escaped quote and restarts the run at b.
    const char* run = p;
    for (; p != end; ++p) {
        // Compared as unsigned: the bytes of non-ASCII letters are 0x80 and up, and as signed
        // chars they would be negative and taken for control characters.
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(run, p - run);
        run = p + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            static const char hex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.append(escaped, 6);
        }
        }
    }
    // Copies what follows the last escape, or the whole text if there was none.
    out.append(run, end - run);
    out += '"';
}

void BellyJson::appendNumber(QByteArray& out, double d)
{
    // The shortest text that reads back as the same double, so dates survive saving and loading
    // unchanged. JSON has no form for NaN or infinity.
    if (std::isfinite(d))
        out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    else
        out += "null";
}

namespace {

// Writes strings, finite numbers and arrays itself, calling itself for array elements. Other
// values drop out of the switch to QJsonDocument.
void appendValue(QByteArray& out, const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        BellyJson::appendString(out, value.toString());
        return;
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d)) {
            out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
            return;
        }
        break;
    }
    case QJsonValue::Array: {
        out += '[';
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                out += ',';
            appendValue(out, array[i]);
        }
        out += ']';
        return;
    }
    default:
        break;
    }
    // A QJsonDocument holds only an array or object at the top, so the value is wrapped in an
    // array and the brackets are cut off again: [true] is 6 bytes, and the 4 from index 1 are
    // true.
    const QByteArray one = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    out += one.mid(1, one.size() - 2);
}

} // namespace

// Big indexes are saved after every change, so this writes directly instead
// of building a QJsonDocument; tests hold it to QJsonDocument's own output.
QByteArray BellyJson::object(const Fields& fields)
{
    QByteArray out;
    appendObject(out, fields);
    return out;
}

// Keeps the order of `fields`, where a QJsonObject would sort its keys. Duplicate names are not
// merged.
void BellyJson::appendObject(QByteArray& out, const Fields& fields)
{
    out += '{';
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        appendString(out, fields[i].first);
        out += ':';
        appendValue(out, fields[i].second);
    }
    out += '}';
}

std::optional<QJsonArray> BellyJson::parseArray(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Empty or damaged bytes give nullopt, while [] gives an empty array, so a caller can tell an
    // unreadable file from an empty list.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    return doc.array();
}
