#pragma once

#include <QString>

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
};
