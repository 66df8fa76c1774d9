#pragma once

#include <QString>
#include <QStringList>

// The text in pictures, through the program's one text recognizer.
class TextReading {
public:
    // Each picture's lines, trimmed; pictures joined by one empty line.
    // Unreadable pictures and pictures without text add nothing.
    static QString recognizeNow(const QStringList& paths);
};
