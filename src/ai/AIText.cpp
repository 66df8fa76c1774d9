#include "ai/AIText.h"

#include "base/Blanks.h"

#include <QSet>

namespace AIText {

QString trimBlanks(const QString& text)
{
    return Blanks::trim(text);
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

QString withoutKey(const QString& text, const QString& key)
{
    if (key.isEmpty())
        return text;
    const qsizetype run = std::min<qsizetype>(8, key.size());
    QSet<QStringView> pieces;
    for (qsizetype i = 0; i + run <= key.size(); ++i)
        pieces.insert(QStringView(key).mid(i, run));
    const auto inWord = [](QChar c) {
        return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' || c == u'*';
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        if (!inWord(text.at(at))) {
            out += text.at(at++);
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && inWord(text.at(end)))
            ++end;
        const QStringView word = QStringView(text).mid(at, end - at);
        bool shared = false;
        for (qsizetype i = 0; !shared && i + run <= word.size(); ++i)
            shared = pieces.contains(word.mid(i, run));
        out += shared ? QStringView(u"***") : word;
        at = end;
    }
    return out;
}

} // namespace AIText
