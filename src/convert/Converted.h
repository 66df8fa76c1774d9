#pragma once

#include <QString>
#include <QStringList>

// What one conversion of one source published: the file, or the one folder
// of page images, beside the source. `note` is a line for the user about
// what was left out, e.g. the pages past the limit of a long PDF.
struct Converted {
    Converted(QString path, QString note = {})
        : path(std::move(path))
        , note(std::move(note))
    {
    }

    QString path;
    QString note;
    // The pictures (by name) that went in damaged, decoded as far as they
    // go: said on the place card, not as an error.
    QStringList damaged;
};
