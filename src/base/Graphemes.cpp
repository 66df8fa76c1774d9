/*
 * Walks text by grapheme boundaries to count or cut it without splitting a visible character.
 */
#include "base/Graphemes.h"

#include <QTextBoundaryFinder>

qsizetype Graphemes::count(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    // At the end toNextBoundary gives -1, so an empty text counts as 0.
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

QString Graphemes::left(const QString& text, qsizetype n)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}
