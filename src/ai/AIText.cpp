#include "ai/AIText.h"

namespace AIText {

QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

QString prefix(const QString& text, int count)
{
    if (text.size() <= count)
        return text;
    qsizetype cut = count;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

QString logLine(const QString& text, int count)
{
    QString line = prefix(text, count);
    line.replace(QLatin1String("\r\n"), QLatin1String(" | "));
    line.replace(u'\n', QLatin1String(" | "));
    line.replace(u'\r', QLatin1String(" | "));
    return line;
}

} // namespace AIText
