#pragma once

#include <QList>
#include <QString>

// The voice lines of the program's self test: spoken phrases through the
// command grammar. Each line's name and whether it passed, in order.
namespace VoiceChecks {

struct Line {
    bool passed = false;
    QString name;
};

// "Ses komutu: ": fifteen phrases, each named with what the grammar heard
// in it (or "sohbet" when it left the phrase to the chat).
QList<Line> spoken();

// "Ses komutu (araç): ": six phrases of the desk tools.
QList<Line> deskTools();

} // namespace VoiceChecks
