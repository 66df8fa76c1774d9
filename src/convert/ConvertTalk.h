#pragma once

#include <QString>
#include <QStringList>

// Counts and titles of a conversion's spoken lines and of the place card.
class ConvertTalk {
public:
    ConvertTalk() = delete;

    // "3 files" in the interface language.
    static QString filesText(int n);
    // Pieces between spaces and newlines, empty ones left out.
    static int wordCount(const QString& text);
    // The card's title: the one output's name, else how many.
    static QString title(const QStringList& names);
    // The card's title when something is to be said of the outputs: the
    // first note.
    static QString cardTitle(const QStringList& names, const QStringList& notes);
    // The title of a shrink: what shrank, from what size to what size.
    static QString sizeTitle(const QStringList& names, qint64 before, qint64 after);
};
