#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", \"" : "\"") << list.at(i).toStdString() << '"';
    *os << ']';
}

inline void PrintTo(const QList<QStringList>& lists, std::ostream* os)
{
    *os << '[';
    for (qsizetype i = 0; i < lists.size(); ++i) {
        *os << (i ? ", " : "");
        PrintTo(lists.at(i), os);
    }
    *os << ']';
}
