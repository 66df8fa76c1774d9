#pragma once

#include <QString>
#include <QStringList>

// What one conversion of one source gives: the files (or the one folder of
// page images) it published, and a user-visible line when something went
// wrong or was left out. Both may be set: a PDF cut at its page limit has
// outputs and a line saying so.
struct Outcome {
    QStringList outputs;
    QString error;

    bool failed() const { return outputs.isEmpty(); }

    static Outcome made(const QString& path) { return {{path}, {}}; }
    static Outcome fail(const QString& text) { return {{}, text}; }
};
