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

// `text` with no part of `key` left in it: every word (a run of letters,
// digits and "-_.*") that shares eight characters in a row with the key,
// or the whole key when it is shorter, becomes "***". Services quote keys
// back in errors, whole or cut ("sk-ant-api03-Ab…", "sk-****wxyz"), and
// texts are cut afterwards, so the key goes before anything is cut.
QString withoutKey(const QString& text, const QString& key);

} // namespace AIText
