#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The belly's JSON files list each record's fields in a fixed order, which
// QJsonObject (sorted keys) cannot keep. Values are still written by
// QJsonDocument; only the braces, commas and keys are joined here.
namespace BellyJson {

using Fields = QList<QPair<QString, QJsonValue>>;

QByteArray object(const Fields& fields);
void appendObject(QByteArray& out, const Fields& fields);
// The pieces, for records that write themselves without building Fields.
void appendString(QByteArray& out, const QString& text);
void appendNumber(QByteArray& out, double number);

template <class T>
QByteArray encode(const T& item)
{
    QByteArray out;
    item.appendJson(out);
    return out;
}

template <class T>
QByteArray array(const QList<T>& items)
{
    QByteArray out;
    out.reserve(items.size() * 160 + 2);
    out += '[';
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ',';
        items[i].appendJson(out);
    }
    out += ']';
    return out;
}

// The array of a whole file; nothing when the bytes are not one JSON array.
std::optional<QJsonArray> parseArray(const QByteArray& bytes);

// Every element decoded, or nothing when one element fails: a file that does
// not decode counts as unreadable as a whole.
template <class T>
std::optional<QList<T>> decodeAll(const QByteArray& bytes)
{
    const auto array = parseArray(bytes);
    if (!array)
        return std::nullopt;
    QList<T> out;
    out.reserve(array->size());
    for (const QJsonValue& v : *array) {
        auto item = T::fromJson(v);
        if (!item)
            return std::nullopt;
        out << *item;
    }
    return out;
}

} // namespace BellyJson
