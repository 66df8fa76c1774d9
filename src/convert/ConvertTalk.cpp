/*
 * Forms the counts and titles shown or spoken about a conversion. The titles build on title(),
 * which gives a lone file's name and otherwise a count, so an empty list reads as 0 files.
 */
#include "convert/ConvertTalk.h"

#include "base/Formats.h"
#include "base/Lang.h"

QString ConvertTalk::filesText(int n)
{
    return L("\\(n) dosya", "\\(n) files", {QString::number(n)});
}

int ConvertTalk::wordCount(const QString& text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool gap = c == QLatin1Char(' ') || c == QLatin1Char('\n');
        // A word counts at its first character, so runs of gaps add nothing: "a  b" gives 2. A tab
        // is no gap, so "a<tab>b" gives 1.
        if (!gap && !inWord)
            ++words;
        inWord = !gap;
    }
    return words;
}

QString ConvertTalk::title(const QStringList& names)
{
    return names.size() == 1 ? names.first() : filesText(int(names.size()));
}

QString ConvertTalk::cardTitle(const QStringList& names, const QStringList& notes)
{
    return notes.isEmpty() ? title(names) : notes.first();
}

QString ConvertTalk::sizeTitle(const QStringList& names, qint64 before, qint64 after)
{
    return title(names) + QStringLiteral(" · ") + bytesText(before) + QStringLiteral(" → ") + bytesText(after);
}
