#pragma once

#include <QString>

// Small text rules shared by the engine and the service client.
namespace AIText {

// Spaces and tabs cut from both ends; line breaks stay.
QString trimBlanks(const QString& text);

// At most `count` characters from the start, never splitting a character
// made of two UTF-16 units.
QString prefix(const QString& text, int count);

// The first `count` characters with every line break made " | ", for the
// engine's log.
QString logLine(const QString& text, int count);

} // namespace AIText
